#include "child_run.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

run_result run_in_child(const std::function<void()> &body) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    // Nothing of the test program's own pending output may reach the child's standard output.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(out_pipe[0]);
        dup2(out_pipe[1], 1);
        close(out_pipe[1]);
        body();
        _exit(111); // the body was to end the process
    }
    close(out_pipe[1]);
    run_result result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0)
        result.out.append(buffer, (size_t)n);
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
