#include "update_config_sys.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "platform/dos.h"

static const char CONFIG_PATH[] = "c:\\config.sys";
static const char TEMP_PATH[] = "c:\\~tmp.sys";
static const char SHARE_LINE[] = "install=c:\\dos\\share.exe\n";
static const char OPEN_FAILED[] = "*** ERROR: Can't open outfile on drive C:\n";
static const char READ_FAILED[] = "*** ERROR: Can't read infile on drive C:\n";
static const char WRITE_FAILED[] = "*** ERROR: Can't write outfile on drive C:\n";

static char config_line[NAME_SIZE];
static char config_lower[NAME_SIZE];
static bool share_missing;
static bool old_driver_seen;

static bool contains(const char *needle) {
    return str_find(config_lower, needle) != nullptr;
}

static bool is_old_driver_line() {
    bool family = contains("qz3m") || contains("qz5m") || contains("qz6d") || contains("qz2o");
    return contains("device") && family && contains(".sys");
}

static bool ends_line(const char *piece) {
    size_t n = str_length(piece);
    return n > 0 && piece[n - 1] == '\n';
}

// Writes `text`; a failed write ends the run once the streams are closed.
static bool write_ok;
static void write_text(text_stream *out, const char *text) {
    if (stream_puts(text, out) != 0) write_ok = false;
}

static void finish_pass(text_stream *in, text_stream *out) {
    bool read_ok = !stream_failed(in);
    if (stream_close(in) != 0) read_ok = false;
    if (stream_close(out) != 0) write_ok = false;
    if (!read_ok) fail_install(READ_FAILED);
    if (!write_ok) fail_install(WRITE_FAILED);
}

// c:\config.sys -> c:\~tmp.sys: old driver lines dropped, device_line in place of the first
// of them (or after the last piece when there is none).
static void filter_into_temp(text_stream *config) {
    text_stream *temp = stream_open(TEMP_PATH, "w");
    if (!temp) fail_install(OPEN_FAILED);
    share_missing = true;
    old_driver_seen = false;
    write_ok = true;
    bool last_written_ends_line = true;
    while (write_ok && stream_gets(config_line, NAME_SIZE, config)) {
        str_copy(config_lower, NAME_SIZE, config_line);
        str_lower(config_lower);
        if (contains("share.exe")) share_missing = false;
        if (is_old_driver_line()) {
            if (!old_driver_seen) {
                if (!last_written_ends_line) write_text(temp, "\n");
                write_text(temp, device_line);
                last_written_ends_line = true;
            }
            old_driver_seen = true;
            continue;
        }
        write_text(temp, config_line);
        last_written_ends_line = ends_line(config_line);
    }
    if (!old_driver_seen) {
        if (!last_written_ends_line) write_text(temp, "\n");
        write_text(temp, device_line);
    }
    finish_pass(config, temp);
}

// c:\~tmp.sys -> c:\config.sys, with the SHARE line in front when none was seen.
static void copy_back_from_temp() {
    text_stream *temp = stream_open(TEMP_PATH, "r");
    if (!temp) fail_install(OPEN_FAILED);
    text_stream *config = stream_open(CONFIG_PATH, "w");
    if (!config) fail_install(OPEN_FAILED);
    write_ok = true;
    if (share_missing) write_text(config, SHARE_LINE);
    while (write_ok && stream_gets(config_line, NAME_SIZE, temp))
        write_text(config, config_line);
    finish_pass(temp, config);
}

static void create_config() {
    text_stream *config = stream_open(CONFIG_PATH, "w");
    if (!config) fail_install(OPEN_FAILED);
    write_ok = true;
    write_text(config, "files=40\n");
    write_text(config, "buffers=20\n");
    write_text(config, SHARE_LINE);
    write_text(config, device_line);
    if (stream_close(config) != 0) write_ok = false;
    if (!write_ok) {
        // A new file cut short would be read at the next start: leave none, as before the run.
        delete_file(CONFIG_PATH);
        fail_install(WRITE_FAILED);
    }
}

void update_config_sys() {
    text_stream *config = stream_open(CONFIG_PATH, "r");
    if (!config) {
        // Only a missing file is created afresh; one that exists but cannot be read is never
        // replaced by the fixed lines.
        if (dos_error() != DOS_ERR_FILE_NOT_FOUND) fail_install(OPEN_FAILED);
        create_config();
        return;
    }
    filter_into_temp(config);
    copy_back_from_temp();
}
