#include "run_capture.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cleanup.h"

int run_capture(const std::vector<std::string> &argv, std::string &out, std::string *err) {
    int pipes[2][2];
    if (pipe2(pipes[0], O_CLOEXEC) != 0) return -1;
    if (pipe2(pipes[1], O_CLOEXEC) != 0) {
        close(pipes[0][0]);
        close(pipes[0][1]);
        return -1;
    }
    pid_t pid = fork_child();
    if (pid == 0) {
        default_signals_in_child();
        int none = open("/dev/null", O_RDONLY);
        if (none >= 0) dup2(none, 0);
        dup2(pipes[0][1], 1);
        dup2(err ? pipes[1][1] : pipes[0][1], 2);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipes[0][1]);
    close(pipes[1][1]);
    out.clear();
    if (err) err->clear();
    // Both streams at once, so that a child that fills one pipe while the other is read goes on.
    std::string *sinks[2] = {&out, err ? err : &out};
    struct pollfd fds[2] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
    int open_streams = 2;
    while (pid > 0 && open_streams > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                sinks[i]->append(buffer, (size_t)n);
                continue;
            }
            close(fds[i].fd);
            fds[i].fd = -1;
            open_streams--;
        }
    }
    for (const struct pollfd &f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    bool ended = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    if (pid > 0) forget_child(pid);
    return ended ? WEXITSTATUS(status) : -1;
}
