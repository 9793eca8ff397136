#include "update_config_sys.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static const char CONFIG_PATH[] = "c:\\config.sys";
static const char TEMP_PATH[] = "c:\\~tmp.sys";
static const char SHARE_LINE[] = TEXT_SHARE_LINE;
static const char OPEN_FAILED[] = ERROR_LINE(TEXT_OPEN_OUTFILE_ON_C);
static const char READ_FAILED[] = ERROR_LINE(TEXT_READ_INFILE_ON_C);
static const char WRITE_FAILED[] = ERROR_LINE(TEXT_WRITE_OUTFILE_ON_C);
static const char TEMP_KEPT[] = TEXT_TEMP_KEPT;
static const char TEMP_KEPT_WITHOUT_SHARE[] = TEXT_TEMP_KEPT_WITHOUT_SHARE;
static_assert(sizeof TEMP_KEPT_WITHOUT_SHARE <= MSG_SLOT_SIZE, "a logged line fits its slot");

static char config_line[NAME_SIZE];
static char config_lower[NAME_SIZE];
static int config_length; // bytes in config_line; a piece may hold NUL bytes
static bool share_missing;
static bool old_driver_seen;

static bool contains(const char *needle) {
    return mem_find(config_lower, (size_t)config_length, needle) != nullptr;
}

// qz3m is a Ruv driver family too, though no DOS version makes the installer choose it: a line
// that loads one would load a second Ruv driver beside the new one, so it goes like the others.
static bool is_old_driver_line() {
    bool family = contains("qz3m") || contains("qz5m") || contains("qz6d") || contains("qz2o");
    return contains("device") && family && contains(".sys");
}

// A line ends at an LF or at a bare CR, which the text stream keeps as that line's end.
static bool piece_ends_line() {
    if (config_length == 0) return false;
    char last = config_line[config_length - 1];
    return last == '\n' || last == '\r';
}

static bool read_piece(text_stream *in) {
    config_length = stream_read_piece(config_line, NAME_SIZE, in);
    return config_length > 0;
}

// A failed write ends the run once the pass is over; the stream writes nothing after it.
static bool write_ok;
static void write_text(text_stream *out, const char *text) {
    if (stream_puts(text, out) != 0) write_ok = false;
}
static void write_piece(text_stream *out) {
    if (stream_write(config_line, (uint16_t)config_length, out) != 0) write_ok = false;
}

// The close of a file that was read to its end is no failure: everything was read.
static void finish_pass(text_stream *in, text_stream *out) {
    bool read_ok = !stream_failed(in);
    stream_close(in);
    if (stream_close(out) != 0) write_ok = false;
    if (!read_ok) fail_install(READ_FAILED);
    if (!write_ok) fail_install(WRITE_FAILED);
}

// c:\config.sys -> c:\~tmp.sys: old driver lines dropped, device_line in place of the first
// of them (or after the last piece when there is none). A line longer than a piece is judged by
// its first piece, and its later pieces go with it: a line is kept or dropped whole.
static void filter_into_temp(text_stream *config) {
    text_stream *temp = stream_open(TEMP_PATH, "w");
    if (!temp) fail_install(OPEN_FAILED);
    share_missing = true;
    old_driver_seen = false;
    write_ok = true;
    bool line_start = true; // the next piece begins a line
    bool dropping = false;  // the verdict on the line of the current piece
    while (write_ok && read_piece(config)) {
        for (int i = 0; i <= config_length; i++)
            config_lower[i] = config_line[i];
        mem_lower(config_lower, (size_t)config_length);
        if (contains("share.exe")) share_missing = false;
        if (line_start) dropping = is_old_driver_line();
        line_start = piece_ends_line();
        if (!dropping) {
            write_piece(temp);
            continue;
        }
        // A dropped line begins where the last kept one ended: the device line needs no line
        // end before it.
        if (!old_driver_seen) write_text(temp, device_line);
        old_driver_seen = true;
    }
    if (!old_driver_seen) {
        if (!line_start) write_text(temp, "\n");
        write_text(temp, device_line);
    }
    finish_pass(config, temp);
}

// The size of a file on drive C, from its directory entry.
static bool size_on_disk(const char *path, uint32_t *size) {
    static find_block entry;
    if (find_first(path, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM, &entry) != 0) return false;
    *size = entry.size;
    return true;
}

static uint32_t clusters_for(uint32_t bytes, uint32_t cluster) {
    return bytes / cluster + (bytes % cluster != 0);
}

// Emptying CONFIG.SYS gives back the clusters it holds; the new file must fit into those and the
// clusters free. What DOS cannot tell is not counted on.
static bool new_config_fits() {
    disk_space space;
    uint32_t temp_size, config_size;
    if (disk_free_space(DRIVE_C, &space) != 0 || !size_on_disk(TEMP_PATH, &temp_size)) return false;
    if (!size_on_disk(CONFIG_PATH, &config_size)) config_size = 0;
    uint32_t cluster = (uint32_t)space.sectors_per_cluster * space.bytes_per_sector;
    if (cluster == 0) return false;
    // The second pass writes ~TMP.SYS back as it is, the SHARE line (its LF as CR LF) in front.
    uint32_t new_size = temp_size + (share_missing ? str_length(SHARE_LINE) + 1 : 0);
    return clusters_for(new_size, cluster) <=
           space.free_clusters + clusters_for(config_size, cluster);
}

// c:\~tmp.sys -> c:\config.sys, with the SHARE line in front when none was seen. Once
// CONFIG.SYS is emptied, a failure leaves a beginning of the new file, and the user is told
// where the whole of it is: ~TMP.SYS, after the SHARE line when one was added.
static void copy_back_from_temp() {
    text_stream *temp = stream_open(TEMP_PATH, "r");
    if (!temp) fail_install(OPEN_FAILED);
    if (!new_config_fits()) fail_install(WRITE_FAILED);
    text_stream *config = stream_open(CONFIG_PATH, "w");
    if (!config) fail_install(OPEN_FAILED);
    write_ok = true;
    if (share_missing) write_text(config, SHARE_LINE);
    while (write_ok && read_piece(temp))
        write_piece(config);
    bool read_ok = !stream_failed(temp);
    stream_close(temp);
    if (stream_close(config) != 0) write_ok = false;
    if (read_ok && write_ok) return;
    log_line(read_ok ? WRITE_FAILED : READ_FAILED);
    fail_install(share_missing ? TEMP_KEPT_WITHOUT_SHARE : TEMP_KEPT);
}

static void create_config() {
    text_stream *config = stream_open(CONFIG_PATH, "w");
    if (!config) fail_install(OPEN_FAILED);
    write_ok = true;
    write_text(config, TEXT_FILES_LINE);
    write_text(config, TEXT_BUFFERS_LINE);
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
