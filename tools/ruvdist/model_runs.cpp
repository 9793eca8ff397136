#include "model_runs.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "distribution.h"
#include "sim_machine.h"

extern "C" void program_entry();

// In the child: the installer ends the process itself, with the run's status.
[[noreturn]] static void run_child(const model_request &request, const std::string &dir) {
    int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || none < 0) _exit(127);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    sim_options options;
    options.drive_c = dir + "/c";
    options.current_dir = request.dist_dir;
    options.dir_order = request.dir_order;
    options.dos_major = request.major;
    options.dos_minor = request.minor;
    options.screenshot = request.screenshot;
    // Nothing may unwind into the parent's frames, whose destructors own its scratch folders.
    try {
        sim_configure(options);
        program_entry();
    } catch (...) {
    }
    _exit(127);
}

std::vector<model_outcome> run_on_model(const std::vector<model_request> &requests) {
    scratch_dir scratch("ruvdist-run");
    std::vector<pid_t> children;
    std::fflush(nullptr); // nothing buffered may be written twice
    for (size_t i = 0; i < requests.size(); i++) {
        std::string dir = scratch.path() + "/" + std::to_string(i);
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/c").c_str(), 0755);
        pid_t pid = fork();
        if (pid == 0) run_child(requests[i], dir);
        children.push_back(pid);
    }
    std::vector<model_outcome> outcomes(requests.size());
    for (size_t i = 0; i < requests.size(); i++) {
        std::string dir = scratch.path() + "/" + std::to_string(i);
        int status = 0;
        if (children[i] > 0 && waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status))
            outcomes[i].status = WEXITSTATUS(status);
        outcomes[i].out = read_bytes(dir + "/out");
        outcomes[i].err = read_bytes(dir + "/err");
        outcomes[i].config_sys = read_bytes(dir + "/c/CONFIG.SYS");
    }
    return outcomes;
}
