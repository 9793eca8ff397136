// c:\config.sys is never emptied in place: its new text is written whole under another name and
// takes the name only once closed and on the disk. The files of drive C that a run writes:
//   c:\~tmp.sys      the first pass's result; it stays on drive C
//   c:\~cfgnew.sys   the rewritten file, written by the second pass
//   c:\~cfgold.sys   the old c:\config.sys, while the new one takes its name
//   c:\~cfgtmp.sys   a new file while it is written (and the copy of a ~cfgnew.sys, below)
// The names are the installer's own, like ~tmp.sys: a user's CONFIG.OLD or CONFIG.BAK is never
// read, written over or deleted.
//
// The states of a rewrite, in order, and what the power failing in each leaves on drive C:
//   1. the passes: config.sys, the old file, whole; ~tmp.sys or ~cfgnew.sys may be cut short;
//   2. ~cfgnew.sys closed and written out (0Dh): config.sys old and ~cfgnew.sys new, both whole;
//   3. config.sys renamed ~cfgold.sys: ~cfgold.sys old and ~cfgnew.sys new;
//   4. ~cfgnew.sys renamed config.sys: config.sys new and ~cfgold.sys old;
//   5. ~cfgold.sys deleted: config.sys new; ~tmp.sys the first pass's result.
// FreeDOS writes a rename as two directory changes, the old name's removal first: between 2 and
// 3 the renamed file has, for a moment, no name (~cfgnew.sys alone is whole), between 3 and 4 the
// same (~cfgold.sys alone). Every directory change is written out (0Dh) before the next.
// So config.sys is whole whenever it is there; ~cfgold.sys is the old file whole whenever it is
// there; ~cfgnew.sys is whole whenever neither of them is there. A run takes the old
// configuration from the first of them that it finds:
//   - config.sys: a ~cfgold.sys beside it (state 4) goes;
//   - ~cfgold.sys (states 3 and 4 without config.sys): the run goes on from state 2 without the
//     first rename;
//   - ~cfgnew.sys alone: the new file of a rewrite cut short between 2 and 3. It is the old
//     configuration now: the run writes its result to ~cfgtmp.sys, which takes the name
//     config.sys while ~cfgnew.sys stays whole, and deletes ~cfgnew.sys after;
//   - none of them: a new file, written as ~cfgtmp.sys and renamed config.sys.
// Every other file of these names that a cut left is deleted before the run writes anything
// (leftovers.cpp), never read as a configuration: each file of the rewrite is created where none
// stands, and the only files deleted are of these names.
#include "update_config_sys.h"
#include "drive_c_entry.h"
#include "drive_c_names.h"
#include "leftovers.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"
#include "target/dos_rows.h"

static const char SHARE_LINE[] = TEXT_SHARE_LINE;
static const char OPEN_FAILED[] = ERROR_LINE(TEXT_OPEN_OUTFILE_ON_C);
static const char READ_FAILED[] = ERROR_LINE(TEXT_READ_INFILE_ON_C);
static const char WRITE_FAILED[] = ERROR_LINE(TEXT_WRITE_OUTFILE_ON_C);

static char config_line[NAME_SIZE];
static char config_lower[NAME_SIZE];
static int config_length; // bytes in config_line; a piece may hold NUL bytes
static bool share_missing;
static bool old_driver_seen;

static bool contains(const char *needle) {
    return mem_find(config_lower, (size_t)config_length, needle) != nullptr;
}

// "qz" and a family code: the name of a Ruv driver of that family, as a CONFIG.SYS line names it.
static bool names_family(char digit, char letter) {
    static char family[] = DRIVER_TEMPLATE;
    family[OS_FAMILY_POS] = digit;
    family[OS_LETTER_POS] = letter;
    family[OS_LETTER_POS + 1] = '\0';
    return contains(family);
}

// Every family of the version rows, and the retired ones (qz3m): a line that loads any of them
// would load a second Ruv driver beside the new one, so it goes like the others.
static bool names_a_ruv_driver() {
    for (const dos_version_row &row : DOS_ROWS)
        if (dos_row_has_family(row) && names_family(row.family, row.letter)) return true;
    for (const char *family : RETIRED_FAMILIES)
        if (names_family(family[0], family[1])) return true;
    return false;
}

static bool is_old_driver_line() {
    return contains("device") && names_a_ruv_driver() && contains(".sys");
}

// A line ends at an LF or at a bare CR, which the text stream keeps as that line's end.
static bool piece_ends_line() {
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

// The old configuration -> c:\~tmp.sys: old driver lines dropped, device_line in place of the first
// of them (or after the last piece when there is none). A line longer than a piece is judged by
// its first piece, and its later pieces go with it: a line is kept or dropped whole.
static void filter_into_temp(text_stream *old_config) {
    text_stream *temp = stream_open(TEMP_PATH, "w");
    if (!temp) fail_install(OPEN_FAILED);
    share_missing = true;
    old_driver_seen = false;
    write_ok = true;
    bool line_start = true; // the next piece begins a line
    bool dropping = false;  // the verdict on the line of the current piece
    while (write_ok && read_piece(old_config)) {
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
    finish_pass(old_config, temp);
}

static uint32_t clusters_for(uint32_t bytes, uint32_t cluster) {
    return bytes / cluster + (bytes % cluster != 0);
}

// The old file stays until the new one is whole: the new one must fit into the clusters free.
// What DOS cannot tell is not counted on.
static bool new_config_fits() {
    disk_space space;
    uint32_t temp_size;
    if (disk_free_space(DRIVE_C, &space) != 0 ||
        look_up_entry(TEMP_PATH, &temp_size) != ENTRY_PLAIN)
        return false;
    uint32_t cluster = (uint32_t)space.sectors_per_cluster * space.bytes_per_sector;
    // The second pass writes ~TMP.SYS as it is, the SHARE line (its LF as CR LF) in front.
    uint32_t new_size = temp_size + (share_missing ? str_length(SHARE_LINE) + 1 : 0);
    return clusters_for(new_size, cluster) <= space.free_clusters;
}

// Written, closed and on the disk; a file cut short is deleted, and the run ends.
static void finish_new_file(text_stream *out, const char *path, bool read_ok) {
    if (stream_close(out) != 0) write_ok = false;
    if (write_ok && flush_buffers() != 0) write_ok = false;
    if (read_ok && write_ok) return;
    delete_file(path);
    fail_install(read_ok ? WRITE_FAILED : READ_FAILED);
}

// c:\~tmp.sys -> `path`, with the SHARE line in front when none was seen. c:\config.sys is
// not touched; DOS would not create over it when it is read-only, hidden or system, and neither
// does the run replace it then.
static void write_new_config(const char *path, bool config_refused) {
    text_stream *temp = stream_open(TEMP_PATH, "r");
    if (!temp) fail_install(OPEN_FAILED);
    if (!new_config_fits()) fail_install(WRITE_FAILED);
    if (config_refused) fail_install(OPEN_FAILED);
    text_stream *out = stream_open(path, "w");
    if (!out) fail_install(OPEN_FAILED);
    write_ok = true;
    if (share_missing) write_text(out, SHARE_LINE);
    while (write_ok && read_piece(temp))
        write_piece(out);
    bool read_ok = !stream_failed(temp);
    stream_close(temp);
    finish_new_file(out, path, read_ok);
}

static bool renamed(const char *from, const char *to) {
    return rename_file(from, to) == 0 && flush_buffers() == 0;
}

// A failed rename or delete: c:\config.sys goes back where it was, the new file goes.
[[noreturn]] static void give_up(const char *new_file, bool config_moved) {
    if (config_moved) renamed(OLD_CONFIG_PATH, CONFIG_PATH);
    delete_file(new_file);
    fail_install(WRITE_FAILED);
}

// The whole file `new_file` takes the name c:\config.sys (states 3 to 5 above); `old_file`,
// the old configuration's other name, goes after it. No ~cfgold.sys stands beside config.sys:
// settle_leftovers has deleted it.
static void put_in_place(const char *new_file, bool config_there, const char *old_file) {
    if (config_there) {
        if (rename_file(CONFIG_PATH, OLD_CONFIG_PATH) != 0) give_up(new_file, false);
        if (flush_buffers() != 0) give_up(new_file, true);
    }
    if (rename_file(new_file, CONFIG_PATH) != 0) give_up(new_file, config_there);
    // Not on the disk, the rename may reach it after the delete: the old file stays.
    if (flush_buffers() != 0) fail_install(WRITE_FAILED);
    // The delete is on the disk before the run hands out its clusters: DOS frees them in the FAT
    // before the entry goes, and an entry still there after a cut is settled by the next run.
    if (old_file && (delete_file(old_file) != 0 || flush_buffers() != 0))
        fail_install(WRITE_FAILED);
}

static void create_config() {
    text_stream *config = stream_open(WRITING_PATH, "w");
    if (!config) fail_install(OPEN_FAILED);
    write_ok = true;
    write_text(config, TEXT_FILES_LINE);
    write_text(config, TEXT_BUFFERS_LINE);
    write_text(config, SHARE_LINE);
    write_text(config, device_line);
    finish_new_file(config, WRITING_PATH, true);
    put_in_place(WRITING_PATH, false, nullptr);
}

// The first of `path`'s names that opens for reading; a file that is there but does not open
// ends the run.
static text_stream *open_old_config(const char *path) {
    text_stream *stream = stream_open(path, "r");
    if (!stream && dos_error() != DOS_ERR_FILE_NOT_FOUND) fail_install(OPEN_FAILED);
    return stream;
}

void update_config_sys() {
    if (text_stream *config = open_old_config(CONFIG_PATH)) {
        filter_into_temp(config);
        write_new_config(NEW_CONFIG_PATH, config_entry == ENTRY_REFUSED);
        put_in_place(NEW_CONFIG_PATH, true, OLD_CONFIG_PATH);
    } else if (text_stream *old = open_old_config(OLD_CONFIG_PATH)) {
        filter_into_temp(old);
        write_new_config(NEW_CONFIG_PATH, false);
        put_in_place(NEW_CONFIG_PATH, false, OLD_CONFIG_PATH);
    } else if (text_stream *cut_short = open_old_config(NEW_CONFIG_PATH)) {
        filter_into_temp(cut_short);
        write_new_config(WRITING_PATH, false);
        put_in_place(WRITING_PATH, false, NEW_CONFIG_PATH);
    } else {
        create_config();
    }
}
