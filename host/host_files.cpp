#include "host_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string not_regular(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return S_ISREG(mode) ? "" : "not a regular file";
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
    bytes.clear();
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

std::string make_scratch_folder(const std::string &tag, std::string &path) {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    std::string pattern = base + "/" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return system_error(("no scratch folder in " + base).c_str());
    path = pattern;
    return "";
}

std::string write_file_whole(const std::string &path, const std::string &bytes) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return system_error("cannot be written in its folder");
    std::string problem;
    size_t done = 0;
    while (problem.empty() && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = system_error("cannot be written");
        if (n > 0) done += (size_t)n;
    }
    // A new file is as a created one: readable by all, writable by its owner, less the umask.
    mode_t mask = umask(0);
    umask(mask);
    if (problem.empty() && fchmod(fd, 0666 & ~mask) != 0)
        problem = system_error("cannot be written");
    if (problem.empty() && fsync(fd) != 0) problem = system_error("cannot be written");
    if (close(fd) != 0 && problem.empty()) problem = system_error("cannot be written");
    if (problem.empty() && rename(temp.c_str(), path.c_str()) != 0)
        problem = system_error("cannot take its name");
    if (!problem.empty()) unlink(temp.c_str());
    return problem;
}

void remove_tree(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (path.empty()) return;
    // Each folder is opened to the owner before it is entered.
    fs::recursive_directory_iterator it(path, ignored), end;
    while (!ignored && it != end) {
        std::error_code kind;
        if (!it->is_symlink(kind))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        it.increment(ignored);
    }
    fs::remove_all(path, ignored);
}
