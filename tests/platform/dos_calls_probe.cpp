// DOSCALLS.COM and dos-calls-sim: one fixed series of DOS calls on drive C, each with its result
// on a line of standard output, built for DOS and for the PC model from this one source. On drive
// C before the run: PLAIN.TXT, HIDDEN.TXT (hidden), SYSTEM.TXT (system), RDONLY.TXT (read-only),
// SUB\HIDDEN.TXT (hidden), each holding "abc". The series tries every kind of open, create,
// make directory, rename and delete on each, then fills the root directory, and shows what a full
// root refuses and what a subdirectory still takes. The same settings of drive C (write protection,
// say) must give the same lines on both machines.
#include "platform/dos.h"
#include "platform/machine.h"
#include "probe_output.h"

// "ok", or "error N" with DOS's error code.
static int report(int result) {
    if (result < 0) {
        say("error ");
        say_number(machine_error());
    } else {
        say("ok");
    }
    say("\r\n");
    return result;
}

static void call_line(const char *call, const char *path) {
    say(call);
    say(" ");
    say(path);
    say(": ");
}

// "N bytes", or the error.
static void transfer_line(const char *call, int result) {
    say(call);
    if (result < 0) {
        report(result);
        return;
    }
    say_number((uint32_t)result);
    say(" bytes\r\n");
}

static void close_line(int handle) {
    say("  close: ");
    report(machine_close((uint16_t)handle));
}

static void open_file(const char *path, uint8_t mode) {
    static const char *const calls[3] = {"open read", "open write", "open both"};
    call_line(calls[mode], path);
    int handle = report(machine_open(path, mode));
    if (handle < 0) return;
    static char buffer[16];
    if (mode != 1) {
        int got = machine_read((uint16_t)handle, buffer, sizeof buffer - 1);
        transfer_line("  read: ", got);
        if (got > 0) {
            buffer[got] = 0;
            say("    \"");
            say(buffer);
            say("\"\r\n");
        }
    }
    if (mode != 0) transfer_line("  write: ", machine_write((uint16_t)handle, "w", 1));
    close_line(handle);
}

// Opened for writing and closed: with nothing written; with more than a cluster in one write;
// with that and then one byte more.
static void write_long(const char *path) {
    static char block[5000];
    for (char &c : block)
        c = 'L';
    for (int writes = 0; writes <= 2; writes++) {
        call_line("open write", path);
        int handle = report(machine_open(path, 1));
        if (handle < 0) return;
        if (writes >= 1)
            transfer_line("  write: ", machine_write((uint16_t)handle, block, sizeof block));
        if (writes >= 2) transfer_line("  write: ", machine_write((uint16_t)handle, "!", 1));
        close_line(handle);
    }
    open_file(path, 0);
}

static void create_file(const char *path) {
    call_line("create", path);
    int handle = report(machine_create(path, 0));
    if (handle < 0) return;
    transfer_line("  write: ", machine_write((uint16_t)handle, "new", 3));
    close_line(handle);
}

static void make_directory(const char *path) {
    call_line("mkdir", path);
    report(machine_mkdir(path));
}

static void delete_entry(const char *path) {
    call_line("delete", path);
    report(machine_delete(path));
}

static void find_entry(const char *path, uint16_t attrib) {
    static find_block found;
    call_line(attrib ? "find hidden and system" : "find", path);
    if (report(machine_find_first(path, attrib, &found)) < 0) return;
    say("  found ");
    say(found.name);
    say("\r\n");
}

static void rename_entry(const char *from, const char *to) {
    say("rename ");
    say(from);
    call_line("", to);
    report(machine_rename(from, to));
}

// Each file renamed and given its name back; a name taken already; a file that is not there;
// into a folder and out of it. Then DOS's buffers written out.
static void rename_calls() {
    static const char *const pairs[][2] = {{"C:\\PLAIN.TXT", "C:\\PLAIN.NEW"},
                                           {"C:\\RDONLY.TXT", "C:\\RDONLY.NEW"},
                                           {"C:\\HIDDEN.TXT", "C:\\HIDDEN.NEW"},
                                           {"C:\\SYSTEM.TXT", "C:\\SYSTEM.NEW"},
                                           {"C:\\PLAIN.TXT", "C:\\SUB\\PLAIN.TXT"}};
    for (const auto &pair : pairs) {
        rename_entry(pair[0], pair[1]);
        rename_entry(pair[1], pair[0]);
    }
    rename_entry("C:\\PLAIN.TXT", "C:\\RDONLY.TXT");
    rename_entry("C:\\MISSING.TXT", "C:\\OTHER.TXT");
    rename_entry("C:\\PLAIN.TXT", "C:\\NOSUCH\\PLAIN.TXT");
    find_entry("C:\\PLAIN.TXT", 0);
    say("flush: ");
    report(machine_flush());
}

// "C:\Fnnn.TXT" or "C:\NEWDIR\Gnnn.TXT".
static const char *numbered(const char *prefix, char letter, uint16_t n) {
    static char path[24];
    uint16_t at = 0;
    for (const char *p = prefix; *p; p++)
        path[at++] = *p;
    path[at++] = letter;
    path[at++] = (char)('0' + n / 100 % 10);
    path[at++] = (char)('0' + n / 10 % 10);
    path[at++] = (char)('0' + n % 10);
    for (const char *p = ".TXT"; *p; p++)
        path[at++] = *p;
    path[at] = 0;
    return path;
}

// Empty files until a create fails (or `limit` are made): how many, and the failed call's line.
static uint16_t fill(const char *prefix, char letter, uint16_t limit) {
    uint16_t made = 0;
    int handle = 0;
    while (made < limit) {
        handle = machine_create(numbered(prefix, letter, made), 0);
        if (handle < 0) break;
        machine_close((uint16_t)handle);
        made++;
    }
    say("created ");
    say_number(made);
    say(" files in ");
    say(prefix);
    if (made < limit) {
        say(", then ");
        report(handle);
    } else {
        say("\r\n");
    }
    return made;
}

static void attribute_calls() {
    static const char *const files[] = {"C:\\PLAIN.TXT", "C:\\HIDDEN.TXT", "C:\\SYSTEM.TXT",
                                        "C:\\RDONLY.TXT", "C:\\SUB\\HIDDEN.TXT"};
    for (const char *path : files) {
        find_entry(path, 0);
        find_entry(path, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
        for (uint8_t mode = 0; mode < 3; mode++)
            open_file(path, mode);
        make_directory(path);
        create_file(path);
    }
    write_long(files[0]);
    rename_calls();
    for (const char *path : files)
        delete_entry(path);
    make_directory("C:\\SUB");
    delete_entry("C:\\SUB");
}

static void root_calls() {
    uint16_t made = fill("C:\\", 'F', 999);
    make_directory("C:\\NEWDIR");
    create_file("C:\\EXTRA.TXT");
    if (made == 0) return;
    // In place, a rename needs no new entry.
    rename_entry(numbered("C:\\", 'F', 1), "C:\\RENAMED.TXT");
    delete_entry(numbered("C:\\", 'F', 0));
    make_directory("C:\\NEWDIR");
    create_file(numbered("C:\\", 'F', 0));
    // A subdirectory takes another cluster whenever its entries fill one.
    fill("C:\\NEWDIR\\", 'G', 100);
    rename_entry("C:\\NEWDIR\\G000.TXT", "C:\\MOVED.TXT");
    make_directory("C:\\NEWDIR\\SUB");
    create_file("C:\\SUB\\LAST.TXT");
}

extern "C" void program_entry() {
    attribute_calls();
    root_calls();
    disk_space space;
    say("free space of C: ");
    report(machine_disk_space(DRIVE_C, &space));
    machine_exit(0);
}
