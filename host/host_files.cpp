#include "host_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "host/cleanup.h"
#include "host/printable.h"

namespace {

// "a folder", "a FIFO", "a device", "a socket": what a path is that is no regular file.
std::string not_regular_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string not_regular(mode_t mode) {
    if (S_ISREG(mode)) return "";
    std::string kind = not_regular_kind(mode);
    return kind == "not a regular file" ? kind : kind + ", not a file";
}

std::string system_error(const char *what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

} // namespace

std::string regular_file_size(const std::string &path, uint64_t &size) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : system_error("cannot be looked at");
    std::string problem = not_regular(st.st_mode);
    if (problem.empty()) size = (uint64_t)st.st_size;
    return problem;
}

std::string read_regular_file(const std::string &path, uint64_t limit, std::string &bytes) {
    uint64_t size = 0;
    std::string problem = regular_file_size(path, size);
    if (!problem.empty()) return problem;
    if (size > limit) return std::to_string(size) + " bytes, more than " + std::to_string(limit);
    // Non-blocking, should the name have been replaced by a FIFO since it was looked at.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return system_error("cannot be read");
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > limit) {
        close(fd);
        return "changed while it was read";
    }
    // Room for all of it at once: the file is held once, never while the string grows.
    bytes.clear();
    bytes.reserve((size_t)st.st_size);
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = system_error("cannot be read");
            break;
        }
        if (got == 0) break;
        if (bytes.size() + (size_t)got > limit) {
            problem = "grew while it was read, beyond " + std::to_string(limit) + " bytes";
            break;
        }
        bytes.append(buffer, (size_t)got);
    }
    close(fd);
    return problem;
}

// TMPDIR, or /tmp without it.
static std::string tmpdir_base() {
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

std::string make_scratch_folder(const std::string &tag, std::string &path) {
    std::string base = tmpdir_base();
    std::string pattern = base + "/" + tag + "-XXXXXX";
    signals_held held; // made and listed together
    if (!mkdtemp(pattern.data()))
        return system_error(("no scratch folder in " + printable_name(base)).c_str());
    remove_on_signal(pattern, true);
    path = pattern;
    return "";
}

// The room of the file system that `folder` is on, said of `place`.
static std::string room_problem(const std::string &folder, const std::string &place,
                                uint64_t bytes) {
    enum : uint64_t { SPARE_BYTES = 128 * 1024, SPARE_FILES = 64 };
    struct statvfs fs;
    if (statvfs(folder.c_str(), &fs) != 0) return "";
    uint64_t room = (uint64_t)fs.f_bavail * fs.f_frsize;
    std::string shown = printable_name(place);
    auto kb = [](uint64_t n) { return std::to_string(n / 1024) + " KB"; };
    if (room < bytes + SPARE_BYTES)
        return shown + ": " + kb(room) + " free, " +
               (bytes ? "the runs need about " + kb(bytes + SPARE_BYTES)
                      : "less than the " + kb(SPARE_BYTES) + " that the runs keep free") +
               " (TMPDIR names another place)";
    // A file system that counts its files (tmpfs, ext4) may run out of them first.
    if (fs.f_files != 0 && fs.f_favail < SPARE_FILES)
        return shown + ": room for " + std::to_string(fs.f_favail) +
               " more files only (TMPDIR names another place)";
    return "";
}

std::string scratch_room_problem(const std::string &folder, uint64_t bytes) {
    return room_problem(folder, folder.substr(0, folder.find_last_of('/')), bytes);
}

std::string tmpdir_room_problem(uint64_t bytes) {
    std::string base = tmpdir_base();
    return room_problem(base, base, bytes);
}

namespace {

// The file that `path` names: the target of a symbolic link, which the new bytes replace (a
// link to a file elsewhere stays a link), or the path itself.
std::string final_target(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path; // a link to nothing: the link gives way to the file
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Writes all of `bytes` to `fd`; "" or what failed.
std::string write_all(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return system_error("cannot be written");
        if (n == 0) {
            errno = ENOSPC;
            return system_error("cannot be written");
        }
        done += (size_t)n;
    }
    return "";
}

// Copies the rest of `from` to `fd`, runs of zero bytes of a whole block left as holes (a disk
// image is mostly zeros), then gives `fd` its length; "" or what failed.
std::string copy_all(int from, int fd) {
    enum : size_t { BLOCK = 65536 };
    static char buffer[BLOCK];
    off_t length = 0;
    for (;;) {
        ssize_t got = read(from, buffer, BLOCK);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_error("cannot be copied: its source cannot be read");
        if (got == 0) break;
        bool zeros = true;
        for (ssize_t i = 0; zeros && i < got; i++)
            zeros = buffer[i] == 0;
        if (zeros && got == (ssize_t)BLOCK) {
            if (lseek(fd, got, SEEK_CUR) < 0) return system_error("cannot be written");
        } else {
            std::string problem = write_all(fd, std::string(buffer, (size_t)got));
            if (!problem.empty()) return problem;
        }
        length += got;
    }
    if (ftruncate(fd, length) != 0) return system_error("cannot be written");
    return "";
}

// `fill` writes an output under a temporary name beside the file it replaces, which it keeps,
// whole and on the disk, in `staged`; "" or what failed (nothing is left behind then).
std::string stage_whole(const std::string &path, const std::function<std::string(int)> &fill,
                        staged_file &staged) {
    std::string target = final_target(path);
    // The mode of the file it replaces; a new file's is as a created one's: readable by all,
    // writable by its owner, less the umask.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        std::string problem = not_regular(st.st_mode);
        // Never renamed over: a device or a FIFO is no file that ends up holding the bytes.
        if (!problem.empty()) return problem + "; nothing is written";
        mode = st.st_mode & 07777;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "." + base + ".XXXXXX";
    int fd;
    {
        signals_held held; // made and listed together
        fd = mkstemp(temp.data());
        if (fd < 0) return system_error("cannot be written in its folder");
        remove_on_signal(temp, false);
    }
    std::string problem = fill(fd);
    if (problem.empty() && fchmod(fd, mode) != 0) problem = system_error("cannot be written");
    if (problem.empty() && fsync(fd) != 0) problem = system_error("cannot be written");
    if (close(fd) != 0 && problem.empty()) problem = system_error("cannot be written");
    if (!problem.empty()) {
        unlink(temp.c_str());
        forget_path(temp);
        return problem;
    }
    staged = {temp, target};
    return "";
}

// The one way an output is written: staged under a temporary name beside the file it replaces,
// which takes the file's name only once it is whole and on the disk.
std::string replace_whole(const std::string &path, const std::function<std::string(int)> &fill) {
    staged_file staged;
    std::string problem = stage_whole(path, fill, staged);
    return problem.empty() ? commit_staged_file(staged) : problem;
}

} // namespace

std::string write_file_whole(const std::string &path, const std::string &bytes) {
    return replace_whole(path, [&](int fd) { return write_all(fd, bytes); });
}

std::string stage_file_whole(const std::string &path, const std::string &bytes,
                             staged_file &staged) {
    return stage_whole(path, [&](int fd) { return write_all(fd, bytes); }, staged);
}

std::string commit_staged_file(staged_file &staged) {
    std::string problem;
    if (rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
        problem = system_error("cannot take its name");
        unlink(staged.temp.c_str());
    }
    forget_path(staged.temp);
    staged = {};
    return problem;
}

void discard_staged_file(staged_file &staged) {
    if (staged.temp.empty()) return;
    unlink(staged.temp.c_str());
    forget_path(staged.temp);
    staged = {};
}

std::string copy_file_whole(const std::string &path, const std::string &from) {
    uint64_t size = 0;
    std::string problem = regular_file_size(from, size);
    if (!problem.empty())
        return "cannot be copied: its source " + printable_name(from) + " is " + problem;
    int source = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (source < 0) return system_error("cannot be copied: its source cannot be read");
    problem = replace_whole(path, [&](int fd) { return copy_all(source, fd); });
    close(source);
    return problem;
}

std::string output_path_problem(const std::string &path) {
    if (path.empty()) return "an empty name";
    if (path.back() == '/') return "a folder's name, not a file's";
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return not_regular_kind(st.st_mode) + ", not a file that can be written";
        return "";
    }
    if (errno != ENOENT) return system_error("cannot be examined");
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    struct stat folder_st;
    if (lstat(path.c_str(), &st) == 0) return ""; // a link to nothing: the new file takes its place
    if (stat(folder.c_str(), &folder_st) != 0 || !S_ISDIR(folder_st.st_mode))
        return "its folder " + printable_name(folder) + " does not exist";
    return "";
}

std::string write_new_file(const std::string &path, const std::string &bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    int failure = done < bytes.size() ? (errno ? errno : ENOSPC) : 0;
    if (close(fd) != 0 && !failure) failure = errno;
    return failure ? std::strerror(failure) : "";
}

void remove_tree(const std::string &path) {
    remove_tree_now(path.c_str());
    forget_path(path);
}
