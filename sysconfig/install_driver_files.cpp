// The copies in c:\ruv are made whole under a name of their own first, c:\ruv\NAME.NEW (the
// destination with the extension NEW), and take the destination's name only once written,
// closed and on the disk: DOS gives a file its size only when it is closed, so a copy written
// in place would be a file of 0 bytes, or cut, that CONFIG.SYS loads at the next start should
// the power fail meanwhile. An older copy of the name stays whole until the new one is; then it
// is deleted and the new one renamed to it. What a cut at each moment leaves:
//   - while NAME.NEW is written: the older copy (or none) and a NAME.NEW that is never used;
//   - after the older copy is deleted and before the rename: no copy of the name, NAME.NEW
//     whole: DOS reports the driver missing at the next start and starts all the same;
//   - after the rename: the new copy.
// A later run writes NAME.NEW afresh, and its copy from the floppy takes the name as above.
#include "install_driver_files.h"
#include "drive_c_entry.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static const char DEST_DIR[] = "c:\\ruv";
static const char DEST_PREFIX[] = "c:\\ruv\\";
static const char DEST_DIR_ON_C[] = "ruv"; // c:\ruv as DOS gives the current directory of C
static const char TEMP_EXTENSION[] = "new";

static char temp_path[DEST_PATH_SIZE];

// Run from c:\ruv itself (a distribution copied to the hard disk), every source is already its
// own destination, and nothing is copied: a copy over itself would delete the distribution's
// file before its copy takes the name.
static bool sources_in_place;

static bool running_in_dest_dir() {
    static char path[DIRECTORY_PATH_SIZE];
    if (current_drive() != CURRENT_DRIVE_C || current_directory(DRIVE_DEFAULT, path) != 0)
        return false;
    size_t length = str_length(path);
    mem_lower(path, length);
    return length == str_length(DEST_DIR_ON_C) && mem_find(path, length, DEST_DIR_ON_C) == path;
}

// `dest` with the extension NEW: the name under which its copy is written.
static void set_temp_path(const char *dest) {
    str_copy(temp_path, DEST_PATH_SIZE, dest);
    size_t dot = str_length(temp_path);
    while (dot > 0 && temp_path[dot - 1] != '.')
        dot--;
    temp_path[dot] = '\0';
    str_append(temp_path, DEST_PATH_SIZE, TEMP_EXTENSION);
}

// Source to temp_path through io_buffer, chunk by chunk; false when the copy is not whole on
// the disk. Both files are closed.
static bool write_temp_copy(int in, int out, bool *read_ok) {
    bool write_ok = true;
    *read_ok = true;
    for (;;) {
        int got = handle_read(in, io_buffer, IO_BUFFER_SIZE);
        if (got < 0) *read_ok = false;
        if (got <= 0) break;
        if (handle_write(out, io_buffer, (uint16_t)got) != got) {
            write_ok = false;
            break;
        }
    }
    // The source was read to its end (or its read failed): its close changes nothing.
    handle_close(in);
    if (handle_close(out) != 0) write_ok = false;
    // The copy's data, FAT and directory entry reach the disk before any other directory write.
    if (write_ok && flush_buffers() != 0) write_ok = false;
    return *read_ok && write_ok;
}

// The whole copy in temp_path takes the name `dest`, in place of an older copy. Each directory
// change is written out before the next, so the disk never holds them in another order.
static bool put_copy_in_place(const char *dest, bool older_copy) {
    if (older_copy && (delete_file(dest) != 0 || flush_buffers() != 0)) return false;
    return rename_file(temp_path, dest) == 0 && flush_buffers() == 0;
}

static void copy_file(const char *source, const char *dest) {
    int in = handle_open(source, O_READ | O_BINARY);
    if (in < 0) fail_install(ERROR_LINE(TEXT_OPEN_INFILE), source);
    if (sources_in_place) {
        handle_close(in);
        return;
    }
    // DOS would not create over a read-only, hidden or system file: such a copy is never
    // replaced.
    entry_kind older = look_up_entry(dest);
    set_temp_path(dest);
    int out = older == ENTRY_REFUSED
                  ? -1
                  : handle_open(temp_path, O_WRITE | O_CREATE | O_TRUNCATE | O_BINARY,
                                PERM_READ | PERM_WRITE);
    if (out < 0) {
        handle_close(in);
        fail_install(ERROR_LINE(TEXT_OPEN_OUTFILE), dest);
    }
    bool read_ok;
    bool whole = write_temp_copy(in, out, &read_ok);
    if (whole && put_copy_in_place(dest, older == ENTRY_PLAIN)) return;
    // What was written of the copy goes: the older copy, if any is left, stays as it was.
    delete_file(temp_path);
    if (!read_ok) fail_install(ERROR_LINE(TEXT_READ_INFILE), source);
    fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
}

static void set_dest_path(const char *name) {
    str_copy(dest_path, DEST_PATH_SIZE, DEST_PREFIX);
    str_append(dest_path, DEST_PATH_SIZE, name);
}

void install_driver_files() {
    log_line(TEXT_MAKING_DIRECTORY);
    make_dir(DEST_DIR); // an existing directory is simply used
    log_line(TEXT_COPYING);
    sources_in_place = running_in_dest_dir();
    set_dest_path(driver_name);
    copy_file(driver_name, dest_path);
    set_dest_path(companion_name);
    copy_file(companion_name, dest_path);
}
