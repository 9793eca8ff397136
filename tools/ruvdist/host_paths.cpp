#include "host_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "host/host_files.h"

std::string kind_of(const struct stat &st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISREG(st.st_mode)) return "a regular file";
    return "not a regular file";
}

int open_regular_file(const std::string &path, std::string &problem) {
    // Looked at before it is opened, so that a device is never opened at all, and again after,
    // in case the name was given to something else meanwhile.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem = kind_of(st) + ", not a regular file";
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

static std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The place of a name: its folder resolved, and its last part; "" when the folder is not there.
static std::string place_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    char *folder = realpath(folder_of(path).c_str(), nullptr);
    if (!folder) return "";
    std::string place =
        std::string(folder) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(folder);
    return place;
}

static bool same_file(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::string pa = place_of(a);
    return !pa.empty() && pa == place_of(b);
}

std::string output_problem(const std::string &path, const std::vector<named_path> &others) {
    std::string problem = output_path_problem(path);
    if (!problem.empty()) return problem;
    for (const named_path &other : others)
        if (same_file(path, other.path))
            return "the same file as " + other.what + " " + other.path + "; nothing is written";
    return "";
}
