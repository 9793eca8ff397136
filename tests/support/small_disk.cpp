#include "small_disk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool write_text(const char *path, const std::string &text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool done = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    return close(fd) == 0 && done;
}

// A mount namespace of this process alone: as root, or else inside a user namespace in which
// this user is root.
std::string own_mount_namespace() {
    if (unshare(CLONE_NEWNS) == 0) return "";
    std::string as_root = std::strerror(errno);
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "no mount namespace (" + as_root + "; in a user namespace: " + std::strerror(errno) +
               ")";
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return std::string("no user namespace to mount in (") + std::strerror(errno) + ")";
    return "";
}

} // namespace

void on_small_disk(const std::string &mount_point, int kilobytes,
                   const std::function<void()> &work) {
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(report[0]);
        std::string problem = own_mount_namespace();
        // Nothing mounted here reaches the test's own namespace.
        if (problem.empty() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            problem = std::string("mounts cannot be made private (") + std::strerror(errno) + ")";
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        if (problem.empty() && mount("tmpfs", mount_point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                     options.c_str()) != 0)
            problem = std::string("no tmpfs can be mounted (") + std::strerror(errno) + ")";
        if (!problem.empty()) {
            (void)!write(report[1], problem.data(), problem.size());
            _exit(3);
        }
        close(report[1]);
        try {
            work();
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    close(report[1]);
    std::string problem;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        problem.append(buffer, (size_t)n);
    }
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!problem.empty()) throw no_small_disk(problem);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the work on the small disk did not end normally");
}

void fill_disk(const std::string &folder, const std::string &name, size_t leave) {
    std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    static const char block[4096] = {};
    off_t size = 0;
    for (;;) {
        ssize_t n = write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += n;
    }
    struct statvfs vfs;
    bool looked = fstatvfs(fd, &vfs) == 0;
    off_t page = looked ? (off_t)vfs.f_frsize : 1;
    off_t give = ((off_t)leave + page - 1) / page * page;
    bool given = looked && give <= size && ftruncate(fd, size - give) == 0;
    if (close(fd) != 0 || !given)
        throw std::runtime_error("cannot give " + std::to_string(leave) + " bytes back on " +
                                 folder);
}
