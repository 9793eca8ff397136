#include "install_driver_files.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "platform/dos.h"

static const char DEST_DIR[] = "c:\\ruv";
static const char DEST_PREFIX[] = "c:\\ruv\\";

// Copies `source` to dest_path through io_buffer, chunk by chunk. A destination that could not
// be written whole is deleted before the run ends, so that DOS reports a missing driver at the
// next start instead of loading a truncated one.
static void copy_file(const char *source, const char *dest) {
    int in = handle_open(source, O_READ | O_BINARY);
    if (in < 0) fail_install("*** ERROR: Can't open infile %s\n", source);
    int out = handle_open(dest, O_WRITE | O_CREATE | O_TRUNCATE | O_BINARY, PERM_READ | PERM_WRITE);
    if (out < 0) fail_install("*** ERROR: Can't open outfile %s\n", dest);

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
    bool source_closed = handle_close(in) == 0;
    if (handle_close(out) != 0) write_ok = false;

    if (!read_ok || !write_ok) delete_file(dest);
    if (!read_ok || !source_closed) fail_install("*** ERROR: Can't read infile %s\n", source);
    if (!write_ok) fail_install("*** ERROR: Can't write outfile %s\n", dest);
}

static void set_dest_path(const char *name) {
    str_copy(dest_path, DEST_PATH_SIZE, DEST_PREFIX);
    str_append(dest_path, DEST_PATH_SIZE, name);
}

void install_driver_files() {
    log_line("Making directory ...\n");
    make_dir(DEST_DIR); // an existing directory is simply used
    log_line("Copying files ...\n");
    set_dest_path(driver_name);
    copy_file(driver_name, dest_path);
    set_dest_path(companion_name);
    copy_file(companion_name, dest_path);
}
