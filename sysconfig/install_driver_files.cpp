// The copies in c:\ruv are made whole under a name of their own first, c:\ruv\NAME.NEW (the
// destination with the extension NEW), and take the destination's name only once written,
// closed and on the disk: DOS gives a file its size only when it is closed, so a copy written
// in place would be a file of 0 bytes, or cut, that CONFIG.SYS loads at the next start should
// the power fail meanwhile. An older copy of the name stays whole until the new one is; then it
// makes way under the name NAME.OLD, the new one takes the name, and NAME.OLD is deleted. What a
// cut at each moment leaves:
//   - while NAME.NEW is written: the older copy (or none) and a NAME.NEW that is never used;
//   - between the two renames: no copy of the name, NAME.OLD and NAME.NEW whole: DOS reports
//     the driver missing at the next start and starts all the same;
//   - after the second rename: the new copy (and NAME.OLD until it is deleted).
// A later run deletes NAME.NEW and NAME.OLD before it writes anything (leftovers.cpp) and copies
// from the floppy again. Renames free no cluster, and the only files deleted in c:\ruv are of
// those two names, so a delete that a cut leaves half done is settled by that run too.
#include "install_driver_files.h"
#include "drive_c_entry.h"
#include "drive_c_names.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static const char DEST_DIR_ON_C[] = "ruv"; // c:\ruv as DOS gives the current directory of C

static char copy_path[DEST_PATH_SIZE];  // NAME.NEW
static char older_path[DEST_PATH_SIZE]; // NAME.OLD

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

// Source to copy_path through io_buffer, chunk by chunk; false when the copy is not whole on
// the disk. Both files are closed.
static bool write_copy(int in, int out, bool *read_ok) {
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

// What was written of the copy goes, and the run ends; an older copy stays as it was.
[[noreturn]] static void discard_copy(bool read_ok, const char *source, const char *dest) {
    delete_file(copy_path);
    if (!read_ok) fail_install(ERROR_LINE(TEXT_READ_INFILE), source);
    fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
}

// The older copy, moved away, gets its name back, and the new copy goes. Should the older one
// not get its name back, the whole new copy stays: a copy is never deleted without another.
[[noreturn]] static void give_older_back(const char *dest) {
    if (rename_file(older_path, dest) == 0 && flush_buffers() == 0) delete_file(copy_path);
    fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
}

// The whole copy takes the name `dest`, an older copy (`moved`) making way as NAME.OLD. Each
// directory change is written out before the next, so the disk never holds them in another order.
static void put_copy_in_place(const char *source, const char *dest, bool moved) {
    if (moved) {
        if (rename_file(dest, older_path) != 0) discard_copy(true, source, dest);
        if (flush_buffers() != 0) give_older_back(dest);
    }
    if (rename_file(copy_path, dest) != 0) {
        if (moved) give_older_back(dest);
        discard_copy(true, source, dest);
    }
    // Not on the disk, the rename may reach it after the delete: the older copy stays.
    if (flush_buffers() != 0) fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
    // The delete is on the disk before the run hands out its clusters.
    if (moved && (delete_file(older_path) != 0 || flush_buffers() != 0))
        fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
}

static void copy_file(const char *source, const char *dest) {
    int in = handle_open(source, O_READ | O_BINARY);
    if (in < 0) fail_install(ERROR_LINE(TEXT_OPEN_INFILE), source);
    if (sources_in_place) {
        handle_close(in);
        return;
    }
    // DOS would not create over a read-only, hidden or system file: such a copy is never
    // replaced. No NAME.NEW or NAME.OLD stands in c:\ruv: settle_leftovers has deleted them.
    entry_kind older = look_up_entry(dest);
    path_with_extension(copy_path, DEST_PATH_SIZE, dest, COPY_EXTENSION);
    path_with_extension(older_path, DEST_PATH_SIZE, dest, OLDER_COPY_EXTENSION);
    int out = older == ENTRY_REFUSED
                  ? -1
                  : handle_open(copy_path, O_WRITE | O_CREATE | O_TRUNCATE | O_BINARY,
                                PERM_READ | PERM_WRITE);
    if (out < 0) {
        handle_close(in);
        fail_install(ERROR_LINE(TEXT_OPEN_OUTFILE), dest);
    }
    bool read_ok;
    if (!write_copy(in, out, &read_ok)) discard_copy(read_ok, source, dest);
    put_copy_in_place(source, dest, older == ENTRY_PLAIN);
}

static void set_dest_path(const char *name) {
    str_copy(dest_path, DEST_PATH_SIZE, DEST_PREFIX);
    str_append(dest_path, DEST_PATH_SIZE, name);
}

void install_driver_files() {
    log_line(TEXT_MAKING_DIRECTORY);
    // An existing directory is simply used; a new one is on the disk before a file goes into it.
    if (make_dir(DEST_DIR) == 0 && flush_buffers() != 0)
        fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE_ON_C));
    log_line(TEXT_COPYING);
    sources_in_place = running_in_dest_dir();
    set_dest_path(driver_name);
    copy_file(driver_name, dest_path);
    set_dest_path(companion_name);
    copy_file(companion_name, dest_path);
}
