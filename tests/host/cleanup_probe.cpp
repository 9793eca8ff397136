// cleanup-probe: a host tool as the tests need one to interrupt. It installs the signal handlers
// of host/cleanup.h, makes a scratch folder (with a read-only folder and file in it) and lists a
// temporary file, starts children with fork_child, and waits for a signal:
//   - a shell that runs a sleep in the background and one in the foreground (a child whose
//     group holds a grandchild);
//   - a forked child that does not exec and waits itself;
//   - with the argument "stubborn", a shell that ignores SIGTERM (only the kill after two seconds
//     ends it).
// It prints "scratch PATH", "file PATH", "child PID" for each child and "ready".
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/cleanup.h"
#include "host/host_files.h"

static pid_t start(const char *script) {
    pid_t pid = fork_child();
    if (pid == 0) {
        default_signals_in_child();
        execl("/bin/sh", "sh", "-c", script, (char *)nullptr);
        _exit(127);
    }
    return pid;
}

int main(int argc, char **argv) {
    clean_up_on_signals();
    std::string scratch;
    std::string problem = make_scratch_folder("cleanup-probe", scratch);
    if (!problem.empty()) {
        std::fprintf(stderr, "cleanup-probe: %s\n", problem.c_str());
        return 2;
    }
    mkdir((scratch + "/RUV").c_str(), 0755);
    close(open((scratch + "/RUV/QZ5M120A.SYS").c_str(), O_WRONLY | O_CREAT, 0444));
    chmod((scratch + "/RUV").c_str(), 0555);
    std::string file = scratch + ".part";
    close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    remove_on_signal(file, false);

    std::vector<pid_t> children;
    children.push_back(start("sleep 60 & sleep 60; wait"));
    pid_t waiting = fork_child();
    if (waiting == 0) {
        for (;;)
            pause();
    }
    children.push_back(waiting);
    if (argc > 1 && std::string(argv[1]) == "stubborn")
        children.push_back(start("trap '' TERM; sleep 60"));
    std::printf("scratch %s\nfile %s\n", scratch.c_str(), file.c_str());
    for (pid_t child : children)
        std::printf("child %d\n", (int)child);
    // The shells have started their sleeps once the probe says so.
    sleep(1);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
