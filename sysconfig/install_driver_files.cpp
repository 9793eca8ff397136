#include "install_driver_files.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static const char DEST_DIR[] = "c:\\ruv";
static const char DEST_PREFIX[] = "c:\\ruv\\";
static const char DEST_DIR_ON_C[] = "ruv"; // c:\ruv as DOS gives the current directory of C

// Run from c:\ruv itself (a distribution copied to the hard disk), every source is already its
// own destination: creating the destination would empty it.
static bool sources_in_place;

static bool running_in_dest_dir() {
    static char path[DIRECTORY_PATH_SIZE];
    if (current_drive() != CURRENT_DRIVE_C || current_directory(DRIVE_DEFAULT, path) != 0)
        return false;
    size_t length = str_length(path);
    mem_lower(path, length);
    return length == str_length(DEST_DIR_ON_C) && mem_find(path, length, DEST_DIR_ON_C) == path;
}

// Copies `source` to dest_path through io_buffer, chunk by chunk. A destination that could not
// be written whole is deleted before the run ends, so that DOS reports a missing driver at the
// next start instead of loading a truncated one.
static void copy_file(const char *source, const char *dest) {
    int in = handle_open(source, O_READ | O_BINARY);
    if (in < 0) fail_install(ERROR_LINE(TEXT_OPEN_INFILE), source);
    if (sources_in_place) {
        handle_close(in);
        return;
    }
    int out = handle_open(dest, O_WRITE | O_CREATE | O_TRUNCATE | O_BINARY, PERM_READ | PERM_WRITE);
    if (out < 0) fail_install(ERROR_LINE(TEXT_OPEN_OUTFILE), dest);

    bool read_ok = true, write_ok = true;
    for (;;) {
        int got = handle_read(in, io_buffer, IO_BUFFER_SIZE);
        if (got < 0) read_ok = false;
        if (got <= 0) break;
        if (handle_write(out, io_buffer, (uint16_t)got) != got) {
            write_ok = false;
            break;
        }
    }
    // The source was read to its end (or its read failed): its close changes nothing.
    handle_close(in);
    if (handle_close(out) != 0) write_ok = false;

    if (!read_ok || !write_ok) delete_file(dest);
    if (!read_ok) fail_install(ERROR_LINE(TEXT_READ_INFILE), source);
    if (!write_ok) fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), dest);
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
