// The DOS services of the model (directory search in sim_find.cpp): every call of
// platform/machine.h on the drives' stores (sim_store.h), counted, traced and, on request,
// failed the way DOS fails it, standard output included. The current drive (19h, which has no
// failure) and the console check are not counted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "host/printable.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim_store.h"

enum : uint8_t { FIRST_FILE_HANDLE = 5, HANDLE_COUNT = 20 };
enum : uint16_t { SECTOR_SIZE = 512 }; // of drive C

static sim_options settings;
static long call_count;
static uint16_t last_error;
static std::unique_ptr<drive_store> store_c, store_a;

struct open_file {
    std::unique_ptr<store_file> file;
    uint8_t mode; // 0 read, 1 write, 2 both
    bool on_drive_c;
    bool written; // a write was made to it (on a write-protected drive C: one that was lost)
    uint32_t position;
};
static open_file handles[HANDLE_COUNT];

std::string sim_configure(const sim_options &options) {
    for (open_file &f : handles)
        f.file.reset();
    store_c.reset();
    settings = options;
    if (settings.current_dir.empty()) {
        char cwd[4096];
        settings.current_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    call_count = 0;
    store_a = make_host_store(settings.current_dir, nullptr);
    std::string problem;
    if (settings.c_image.empty())
        store_c = make_host_store(settings.drive_c, &settings);
    else
        store_c = make_image_store(settings, problem);
    return problem;
}

drive_store &drive_c_store() {
    return *store_c;
}
drive_store &drive_a_store() {
    return *store_a;
}

bool sim_bios_disk_write(uint64_t disk_sector, const char *data) {
    return store_c && store_c->bios_write(disk_sector, std::string(data, 512));
}

const sim_options &sim_settings() {
    return settings;
}
long sim_call_count() {
    return call_count;
}

bool sim_count_call(const char *name, const std::string &detail) {
    call_count++;
    bool fail = call_count == settings.fail_call;
    if (settings.trace_calls)
        std::fprintf(stderr, "call %ld: %s %s%s\n", call_count, name, detail.c_str(),
                     fail ? " (failed)" : "");
    return fail;
}

int sim_fail(uint16_t error) {
    last_error = error;
    return -1;
}

uint16_t machine_error() {
    return last_error;
}

void machine_intdos(const dos_regs *in, dos_regs *out) {
    dos_regs r = *in;
    r.x.cflag = 0;
    if (in->h.ah == 0x30) {
        // The version query has no failure result: a fault here changes nothing.
        sim_count_call("version", "");
        r.h.al = settings.dos_major;
        r.h.ah = settings.dos_minor;
        r.x.bx = 0;
        r.x.cx = 0;
    } else {
        r.x.cflag = 1; // the model offers no other function through the register block
        r.x.ax = 1;
    }
    *out = r;
}

// ---- Free space ----

// 36h. Drive C shows its clusters, as a FAT16 volume holds them (at most 65,524, which the
// call's 16-bit answers hold); drive A, the distribution floppy, is a full 1.44 MB disk.
int machine_disk_space(uint8_t drive, disk_space *space) {
    bool fault = sim_count_call("diskfree", std::string(1, (char)('@' + drive)));
    bool c = drive == DRIVE_C || (drive == DRIVE_DEFAULT && sim_current_location().on_drive_c);
    bool a = drive == DRIVE_A || (drive == DRIVE_DEFAULT && !c);
    if (fault || (!a && !c)) return sim_fail(ERR_INVALID_DRIVE);
    if (a) {
        *space = {1, 0, 512, 2847};
        return 0;
    }
    drive_store &store = *store_c;
    store.note_free_space_query();
    uint32_t cluster = store.cluster_size();
    uint16_t sector = cluster < SECTOR_SIZE ? (uint16_t)cluster : (uint16_t)SECTOR_SIZE;
    long long total = store.total_clusters(), free = store.free_clusters();
    if (free < 0 || free > total) free = total;
    *space = {(uint16_t)(cluster / sector), (uint16_t)free, sector, (uint16_t)total};
    return 0;
}

// 19h and 47h: the current directory is the distribution's folder; see sim_current_location.
uint8_t machine_current_drive() {
    return sim_current_location().on_drive_c ? CURRENT_DRIVE_C : 0;
}

int machine_current_dir(uint8_t drive, char *path) {
    if (sim_count_call("curdir", std::string(1, (char)('@' + drive))))
        return sim_fail(ERR_INVALID_DRIVE);
    sim_location where = sim_current_location();
    bool c = drive == DRIVE_C || (drive == DRIVE_DEFAULT && where.on_drive_c);
    bool a = drive == DRIVE_A || (drive == DRIVE_DEFAULT && !c);
    if (!a && !c) return sim_fail(ERR_INVALID_DRIVE);
    std::string dos_path = c && where.on_drive_c ? where.dos_path : "";
    std::snprintf(path, DIRECTORY_PATH_SIZE, "%s", dos_path.c_str());
    return 0;
}

// ---- What drive C refuses ----

// A new entry finds no free place: in a full root directory (the volume label takes one).
static bool no_room_for(const sim_path &p) {
    return !p.exists && !p.store->room_for_entry(p.dir);
}

// DOS checks what a call may do before it writes: a write-protected disk fails only the calls
// that get as far as writing to it.
static bool write_protected(const sim_path &p) {
    return p.on_drive_c && settings.write_protect;
}

static int result_of(uint16_t error) {
    return error ? sim_fail(error) : 0;
}

// ---- Directories ----

// A new directory takes a cluster of its own.
int machine_mkdir(const char *path) {
    if (sim_count_call("mkdir", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (p.exists) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (no_room_for(p)) return sim_fail(ERR_ROOT_FULL);
    if (p.on_drive_c && p.store->free_clusters() == 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    return result_of(p.store->make_directory(p.dir, p.dos_name));
}

int machine_delete(const char *path) {
    if (sim_count_call("delete", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (!p.exists) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    // MS-DOS 4.00 finds no file of a directory's name to delete (FreeDOS: access denied, 5).
    if (p.entry.directory) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    if (p.entry.read_only) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    return result_of(p.store->remove(p.dir, p.entry));
}

static bool same_dir(const sim_dir &a, const sim_dir &b) {
    return a.root == b.root && a.cluster == b.cluster && a.host == b.host;
}

// 56h. DOS gives the entry its new name in the directory; moved into another directory, the
// entry needs a free place there.
int machine_rename(const char *from, const char *to) {
    if (sim_count_call("rename", std::string(from) + " " + to))
        return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path source = sim_resolve(from);
    if (source.error) return sim_fail(source.error);
    sim_path target = sim_resolve(to);
    if (target.error) return sim_fail(DOS_ERR_PATH_NOT_FOUND);
    if (!source.exists) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    if (source.on_drive_c != target.on_drive_c) return sim_fail(ERR_NOT_SAME_DEVICE);
    if (target.exists || source.entry.directory) return sim_fail(DOS_ERR_ACCESS_DENIED);
    bool same_folder = same_dir(source.dir, target.dir);
    if (!same_folder && no_room_for(target)) return sim_fail(ERR_ROOT_FULL);
    if (write_protected(source)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    return result_of(source.store->rename(source.dir, source.entry, target.dir, target.dos_name));
}

// 0Dh: what waits in DOS's buffers goes to the disk; a fault is a critical error while writing
// out.
int machine_flush() {
    if (sim_count_call("flush", "")) return sim_fail(ERR_WRITE_FAULT);
    store_c->flush();
    return 0;
}

// ---- Handles ----

static int new_handle(std::unique_ptr<store_file> file, uint8_t mode, bool on_drive_c) {
    for (int h = FIRST_FILE_HANDLE; h < HANDLE_COUNT; h++) {
        if (!handles[h].file) {
            handles[h] = {std::move(file), mode, on_drive_c, false, 0};
            return h;
        }
    }
    file->close(true);
    return sim_fail(ERR_TOO_MANY_OPEN);
}

static open_file *file_of(uint16_t handle) {
    if (handle >= HANDLE_COUNT || !handles[handle].file) return nullptr;
    return &handles[handle];
}

int machine_create(const char *path, uint16_t attrib) {
    if (sim_count_call("create", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    // DOS creates over a plain file only: a hidden or system file stays as it is.
    if (p.exists && (p.entry.directory || p.entry.read_only || p.hidden_or_system))
        return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (no_room_for(p)) return sim_fail(ERR_ROOT_FULL);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    std::unique_ptr<store_file> file;
    uint16_t error =
        p.store->create(p.dir, p.dos_name, (uint8_t)attrib, p.exists ? &p.entry : nullptr, file);
    if (error) return sim_fail(error);
    return new_handle(std::move(file), 2, p.on_drive_c);
}

int machine_open(const char *path, uint8_t mode) {
    if (sim_count_call("open", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (mode > 2) return sim_fail(1); // invalid function
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (!p.exists) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    if (p.entry.directory) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (mode != 0 && p.entry.read_only) return sim_fail(DOS_ERR_ACCESS_DENIED);
    std::unique_ptr<store_file> file;
    uint16_t error = p.store->open(p.dir, p.entry, mode, file);
    if (error) return sim_fail(error);
    return new_handle(std::move(file), mode, p.on_drive_c);
}

int machine_read(uint16_t handle, void *buffer, uint16_t count) {
    if (sim_count_call("read", "handle " + std::to_string(handle))) return sim_fail(ERR_READ_FAULT);
    open_file *f = file_of(handle);
    if (!f) return sim_fail(ERR_INVALID_HANDLE);
    if (f->mode == 1) return sim_fail(DOS_ERR_ACCESS_DENIED);
    uint16_t error = 0;
    int got = f->file->read(f->position, buffer, count, error);
    if (got < 0) return sim_fail(error);
    f->position += (uint32_t)got;
    return got;
}

// The bytes of a write that reach the disk when it is the call to fail, and whether DOS then
// reports the call failed (a write fault) or done with a short count (the disk filled up).
static uint16_t bytes_of_failed_write(uint16_t count, bool *reported) {
    *reported = settings.write_fault != sim_options::DISK_FILLS;
    return settings.write_fault == sim_options::NOTHING ? 0 : count / 2;
}

// Standard output and standard error are the host's, byte for byte. A write to standard output
// is a call like the others; standard error is the model's own.
static int write_standard(uint16_t handle, const void *buffer, uint16_t count, bool fault) {
    bool reported = false;
    uint16_t fits = fault ? bytes_of_failed_write(count, &reported) : count;
    std::fflush(handle == 1 ? stdout : stderr);
    ssize_t done = fits == 0 ? 0 : write(handle == 1 ? 1 : 2, buffer, fits);
    if (reported) return sim_fail(ERR_WRITE_FAULT);
    return done < 0 ? 0 : (int)done;
}

int machine_write(uint16_t handle, const void *buffer, uint16_t count) {
    if (handle == 2) return write_standard(handle, buffer, count, false);
    // The trace tells a write to standard output made in graphics mode, whose text a PC's
    // screen loses when the mode is left.
    std::string detail = "handle " + std::to_string(handle);
    if (handle == 1 && sim_in_graphics_mode()) detail += " in graphics mode";
    bool fault = sim_count_call("write", detail);
    if (handle == 1) return write_standard(handle, buffer, count, fault);
    open_file *f = file_of(handle);
    if (!f) return sim_fail(ERR_INVALID_HANDLE);
    if (f->mode == 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    uint32_t position = f->position;
    f->written = true;
    if (f->on_drive_c && settings.write_protect) {
        // DOS writes the whole sectors of a write at once, and fails the call when they do not
        // reach the disk; the rest of a sector waits in its buffers until the file is closed.
        bool whole_sector =
            (position + SECTOR_SIZE - 1) / SECTOR_SIZE * SECTOR_SIZE + SECTOR_SIZE <=
            (long long)position + count;
        return whole_sector ? sim_fail(DOS_ERR_WRITE_PROTECT) : count;
    }
    if (count == 0) { // DOS: a write of zero bytes sets the file's length to the position
        f->file->truncate(position);
        return 0;
    }
    // A full disk is no error to DOS: the write takes what fits and says how much that was.
    bool reported = false;
    uint16_t fits = fault ? bytes_of_failed_write(count, &reported) : count;
    uint16_t error = 0;
    int done = fits == 0 ? 0 : f->file->write(position, buffer, fits, error);
    if (done < 0) return sim_fail(error);
    f->position += (uint32_t)done;
    if (reported) return sim_fail(ERR_WRITE_FAULT);
    return done;
}

// A failed close of a file written to loses what DOS had not yet written: the directory entry
// keeps the size it had when the file was opened, and what lay beyond it is gone.
int machine_close(uint16_t handle) {
    bool fault = sim_count_call("close", "handle " + std::to_string(handle));
    open_file *f = file_of(handle);
    if (!f) return sim_fail(ERR_INVALID_HANDLE);
    // A written file's directory entry (and what waits in the buffers) goes to the disk now.
    bool protected_write = f->on_drive_c && f->written && settings.write_protect;
    f->file->close(!(fault && f->written) && !protected_write);
    f->file.reset();
    if (protected_write) return sim_fail(DOS_ERR_WRITE_PROTECT);
    return fault ? sim_fail(ERR_GENERAL_FAILURE) : 0;
}

bool machine_is_console(uint16_t handle) {
    return isatty(handle) == 1;
}

void machine_exit(uint8_t status) {
    // DOS closes the files that the program left open; the image's log is then complete.
    for (open_file &f : handles)
        if (f.file) f.file->close(true), f.file.reset();
    store_c.reset();
    std::fflush(stdout);
    if (!settings.screenshot.empty()) {
        const vga_screen *screen = sim_screen_left();
        std::string problem = screen ? write_screen_png(*screen, settings.screenshot) : "";
        if (!screen)
            std::fprintf(stderr,
                         "install-sim: graphics mode was never entered; no screenshot written\n");
        // The machine's failure, not the installer's: the run's own status gives way to 2.
        if (!problem.empty()) {
            std::fprintf(stderr, "install-sim: --screenshot %s: %s\n",
                         printable_name(settings.screenshot).c_str(), problem.c_str());
            status = SIM_MACHINE_FAILURE;
        }
    }
    std::fflush(stderr);
    std::exit(status);
}
