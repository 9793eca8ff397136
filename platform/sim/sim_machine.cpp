// The DOS services of the model (directory search in sim_find.cpp): every call of
// platform/machine.h on host files, counted, traced and, on request, failed the way DOS fails
// it, standard output included. The current drive (19h, which has no failure) and the console
// check are not counted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim_machine.h"

enum : uint8_t { FIRST_FILE_HANDLE = 5, HANDLE_COUNT = 20 };
enum : uint16_t { SECTOR_SIZE = 512 }; // of drive C

static sim_options settings;
static long call_count;
static uint16_t last_error;
// Drive C as FAT keeps it: a file holds whole clusters, and what it frees or takes is counted in
// clusters. -1: no limit.
static long long free_clusters;

struct open_file {
    int fd = -1;
    uint8_t mode; // 0 read, 1 write, 2 both
    bool on_drive_c;
    bool written; // a write was made to it (on a write-protected drive C: one that was lost)
    // Its size in the directory entry, which DOS brings up to date only when the file is closed.
    long long entry_size;
};
static open_file handles[HANDLE_COUNT];

void sim_configure(const sim_options &options) {
    settings = options;
    if (settings.current_dir.empty()) {
        char cwd[4096];
        settings.current_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    free_clusters = options.disk_free < 0 ? -1 : options.disk_free / options.cluster_size;
    call_count = 0;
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

// ---- Clusters of drive C ----

static long long clusters_of(long long bytes) {
    long long size = settings.cluster_size;
    return (bytes + size - 1) / size;
}

static void free_clusters_of(bool on_drive_c, long long bytes) {
    if (on_drive_c && free_clusters >= 0) free_clusters += clusters_of(bytes);
}

// 36h. Drive C shows its clusters (at most 65535 free, as the 16-bit answer allows); drive A,
// the distribution floppy, is a full 1.44 MB disk.
int machine_disk_space(uint8_t drive, disk_space *space) {
    bool fault = sim_count_call("diskfree", std::string(1, (char)('@' + drive)));
    bool c = drive == DRIVE_C || (drive == DRIVE_DEFAULT && sim_current_location().on_drive_c);
    bool a = drive == DRIVE_A || (drive == DRIVE_DEFAULT && !c);
    if (fault || (!a && !c)) return sim_fail(ERR_INVALID_DRIVE);
    if (a) {
        *space = {1, 0, 512, 2847};
        return 0;
    }
    uint16_t sector = settings.cluster_size < SECTOR_SIZE ? (uint16_t)settings.cluster_size
                                                          : (uint16_t)SECTOR_SIZE;
    long long free = free_clusters < 0 ? 65535 : std::min(free_clusters, 65535LL);
    *space = {(uint16_t)(settings.cluster_size / sector), (uint16_t)free, sector, 65535};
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

// The root directory of drive C has no room for one more entry; the volume label takes one.
static bool no_room_for(const sim_path &p) {
    return p.in_root_of_c && !p.exists &&
           sim_list(settings.drive_c).size() + 1 >= settings.root_entries;
}

// DOS checks what a call may do before it writes: a write-protected disk fails only the calls
// that get as far as writing to it.
static bool write_protected(const sim_path &p) {
    return p.on_drive_c && settings.write_protect;
}

// ---- Directories ----

// A new directory takes a cluster of its own.
int machine_mkdir(const char *path) {
    if (sim_count_call("mkdir", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (p.exists) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (no_room_for(p)) return sim_fail(ERR_ROOT_FULL);
    if (p.on_drive_c && free_clusters == 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    if (mkdir(p.host.c_str(), 0755) != 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (p.on_drive_c && free_clusters > 0) free_clusters--;
    return 0;
}

static long long host_size(const std::string &host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

static long long host_size_fd(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? (long long)st.st_size : 0;
}

static bool is_directory(const std::string &host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int machine_delete(const char *path) {
    if (sim_count_call("delete", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (!p.exists) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    // MS-DOS 4.00 finds no file of a directory's name to delete (FreeDOS: access denied, 5).
    if (is_directory(p.host)) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    if (sim_read_only(p.host)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    long long size = host_size(p.host);
    if (unlink(p.host.c_str()) != 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    free_clusters_of(p.on_drive_c, size);
    return 0;
}

static std::string folder_of(const std::string &host) {
    return host.substr(0, host.rfind('/'));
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
    if (target.exists || is_directory(source.host)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    bool same_folder = folder_of(source.host) == folder_of(target.host);
    if (!same_folder && no_room_for(target)) return sim_fail(ERR_ROOT_FULL);
    if (write_protected(source)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    if (rename(source.host.c_str(), target.host.c_str()) != 0)
        return sim_fail(DOS_ERR_ACCESS_DENIED);
    return 0;
}

// 0Dh: the model's files are written through; a fault is a critical error while writing out.
int machine_flush() {
    if (sim_count_call("flush", "")) return sim_fail(ERR_WRITE_FAULT);
    return 0;
}

// ---- Handles ----

static int new_handle(int fd, uint8_t mode, bool on_drive_c) {
    for (int h = FIRST_FILE_HANDLE; h < HANDLE_COUNT; h++) {
        if (handles[h].fd < 0) {
            handles[h] = {fd, mode, on_drive_c, false, host_size_fd(fd)};
            return h;
        }
    }
    close(fd);
    return sim_fail(ERR_TOO_MANY_OPEN);
}

static open_file *file_of(uint16_t handle) {
    if (handle >= HANDLE_COUNT || handles[handle].fd < 0) return nullptr;
    return &handles[handle];
}

int machine_create(const char *path, uint16_t attrib) {
    if (sim_count_call("create", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    // DOS creates over a plain file only: a hidden or system file stays as it is.
    if (p.exists && (is_directory(p.host) || sim_read_only(p.host) || p.hidden_or_system))
        return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (no_room_for(p)) return sim_fail(ERR_ROOT_FULL);
    if (write_protected(p)) return sim_fail(DOS_ERR_WRITE_PROTECT);
    if (p.exists) free_clusters_of(p.on_drive_c, host_size(p.host));
    int fd = open(p.host.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    fchmod(fd, host_mode_of((uint8_t)attrib, false));
    return new_handle(fd, 2, p.on_drive_c);
}

int machine_open(const char *path, uint8_t mode) {
    if (sim_count_call("open", path)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (mode > 2) return sim_fail(1); // invalid function
    sim_path p = sim_resolve(path);
    if (p.error) return sim_fail(p.error);
    if (!p.exists) return sim_fail(DOS_ERR_FILE_NOT_FOUND);
    if (is_directory(p.host)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    if (mode != 0 && sim_read_only(p.host)) return sim_fail(DOS_ERR_ACCESS_DENIED);
    static const int flags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
    int fd = open(p.host.c_str(), flags[mode]);
    if (fd < 0) return sim_fail(DOS_ERR_ACCESS_DENIED);
    return new_handle(fd, mode, p.on_drive_c);
}

int machine_read(uint16_t handle, void *buffer, uint16_t count) {
    if (sim_count_call("read", "handle " + std::to_string(handle))) return sim_fail(ERR_READ_FAULT);
    open_file *f = file_of(handle);
    if (!f) return sim_fail(ERR_INVALID_HANDLE);
    if (f->mode == 1) return sim_fail(DOS_ERR_ACCESS_DENIED);
    ssize_t got = read(f->fd, buffer, count);
    if (got < 0) return sim_fail(ERR_READ_FAULT);
    return (int)got;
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
    off_t position = lseek(f->fd, 0, SEEK_CUR);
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
        long long before = host_size_fd(f->fd);
        if (ftruncate(f->fd, position) != 0) return sim_fail(ERR_GENERAL_FAILURE);
        if (f->on_drive_c && free_clusters >= 0 && before > position)
            free_clusters += clusters_of(before) - clusters_of(position);
        return 0;
    }
    // A full disk is no error to DOS: the write takes what fits and says how much that was.
    bool reported = false;
    uint16_t fits = fault ? bytes_of_failed_write(count, &reported) : count;
    long long size = host_size_fd(f->fd);
    bool limited = f->on_drive_c && free_clusters >= 0;
    if (limited) {
        long long room = (clusters_of(size) + free_clusters) * settings.cluster_size - position;
        if (room < fits) fits = (uint16_t)std::max(0LL, room);
    }
    ssize_t done = fits == 0 ? 0 : write(f->fd, buffer, fits);
    if (done < 0) return sim_fail(ERR_GENERAL_FAILURE);
    if (limited)
        free_clusters -=
            clusters_of(std::max(size, (long long)position + done)) - clusters_of(size);
    if (reported) return sim_fail(ERR_WRITE_FAULT);
    return (int)done;
}

// A failed close of a file written to loses what DOS had not yet written: the directory entry
// keeps the size it had when the file was opened, and what lay beyond it is gone.
static void lose_unwritten(open_file *f) {
    long long size = host_size_fd(f->fd);
    if (size <= f->entry_size || ftruncate(f->fd, f->entry_size) != 0) return;
    if (f->on_drive_c && free_clusters >= 0)
        free_clusters += clusters_of(size) - clusters_of(f->entry_size);
}

int machine_close(uint16_t handle) {
    bool fault = sim_count_call("close", "handle " + std::to_string(handle));
    open_file *f = file_of(handle);
    if (!f) return sim_fail(ERR_INVALID_HANDLE);
    if (fault && f->written) lose_unwritten(f);
    close(f->fd);
    f->fd = -1;
    // A written file's directory entry (and what waits in the buffers) goes to the disk now.
    if (f->on_drive_c && f->written && settings.write_protect)
        return sim_fail(DOS_ERR_WRITE_PROTECT);
    return fault ? sim_fail(ERR_GENERAL_FAILURE) : 0;
}

bool machine_is_console(uint16_t handle) {
    return isatty(handle) == 1;
}

void machine_exit(uint8_t status) {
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
