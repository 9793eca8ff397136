#include "model_runs.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "distribution.h"
#include "host/cleanup.h"
#include "host/host_files.h"
#include "sim_machine.h"

extern "C" void program_entry();

static void read_tree_below(const std::string &root, const std::string &relative,
                            drive_tree &tree) {
    DIR *dir = opendir((root + "/" + relative).c_str());
    if (!dir) return;
    while (dirent *d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative + name, host = root + "/" + path;
        struct stat st;
        if (lstat(host.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            tree[path + "/"] = "";
            read_tree_below(root, path + "/", tree);
        } else if (S_ISREG(st.st_mode)) {
            tree[path] = read_bytes(host);
        }
    }
    closedir(dir);
}

drive_tree read_drive_tree(const std::string &root) {
    drive_tree tree;
    read_tree_below(root, "", tree);
    return tree;
}

// In the child: the installer ends the process itself, with the run's status.
[[noreturn]] static void run_child(const model_request &request, const std::string &dir) {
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

namespace {

// Exit statuses of a child that never got to its work.
enum : int { CHILD_CANNOT_START = 126, CHILD_WORK_RETURNED = 127 };

std::string system_error(const std::string &place, const char *what) {
    return printable_name(place) + ": " + what + " (" + std::strerror(errno) + ")";
}

// Ends the children started so far (after a failure to start the next one).
void end_children(const std::vector<pid_t> &children) {
    for (pid_t pid : children) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        forget_child(pid);
    }
}

} // namespace

void run_side_by_side(const std::string &tag, uint64_t room_per_run,
                      const std::vector<std::optional<std::string>> &configs,
                      const std::function<void(size_t, const std::string &)> &child,
                      const std::function<void(size_t, const std::string &, int)> &collect) {
    scratch_dir scratch(tag);
    std::string room =
        room_per_run ? scratch_room_problem(scratch.path(), room_per_run * configs.size()) : "";
    if (!room.empty()) throw machine_failure(room);
    std::vector<pid_t> children;
    std::fflush(nullptr); // nothing buffered may be written twice
    for (size_t i = 0; i < configs.size(); i++) {
        std::string dir = scratch.path() + "/" + std::to_string(i);
        std::string problem;
        if (mkdir(dir.c_str(), 0755) != 0 || mkdir((dir + "/c").c_str(), 0755) != 0)
            problem = system_error(dir, "cannot be made");
        if (problem.empty() && configs[i]) {
            std::string why = write_file_whole(dir + "/c/CONFIG.SYS", *configs[i]);
            if (!why.empty()) problem = printable_name(dir + "/c/CONFIG.SYS") + ": " + why;
        }
        pid_t pid = problem.empty() ? fork_child() : -1;
        if (pid == 0) {
            int out = open((dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int none = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || none < 0) _exit(CHILD_CANNOT_START);
            dup2(none, 0);
            dup2(out, 1);
            dup2(err, 2);
            child(i, dir);
            _exit(CHILD_WORK_RETURNED);
        }
        if (pid < 0 && problem.empty()) problem = system_error(scratch.path(), "no run started");
        if (!problem.empty()) {
            end_children(children);
            throw machine_failure(problem);
        }
        children.push_back(pid);
    }
    std::vector<int> statuses;
    for (pid_t pid : children) {
        int status = 0;
        bool ended = waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        forget_child(pid);
        statuses.push_back(ended ? WEXITSTATUS(status) : -1);
    }
    // The runs' drives, outputs and files are all in the scratch folder: a disk that filled up
    // under them (a small TMPDIR) is the machine's failure, never the distribution's.
    std::string full = room_per_run ? scratch_room_problem(scratch.path(), 0) : "";
    if (!full.empty()) throw machine_failure(full + " after the runs, which may have filled it");
    for (size_t i = 0; i < children.size(); i++) {
        if (statuses[i] == CHILD_CANNOT_START)
            throw machine_failure(printable_name(scratch.path() + "/" + std::to_string(i)) +
                                  ": the run's standard output cannot be made");
        collect(i, scratch.path() + "/" + std::to_string(i), statuses[i]);
    }
}

uint64_t model_run_room(uint64_t dist_bytes, uint64_t config_bytes) {
    return 64 * 1024 + dist_bytes + 3 * config_bytes;
}

static uint64_t room_for(const model_request &r) {
    uint64_t bytes = 0;
    for (const sim_entry &e : sim_list(r.dist_dir))
        bytes += e.size;
    return model_run_room(bytes, r.config_sys ? r.config_sys->size() : 0);
}

std::vector<model_outcome> run_on_model(const std::vector<model_request> &requests,
                                        bool mind_room) {
    std::vector<std::optional<std::string>> configs;
    uint64_t room = 0;
    for (const model_request &r : requests) {
        configs.push_back(r.config_sys);
        if (mind_room) room = std::max(room, room_for(r));
    }
    std::vector<model_outcome> outcomes(requests.size());
    run_side_by_side(
        "ruvdist-run", room, configs,
        [&](size_t i, const std::string &dir) { run_child(requests[i], dir); },
        [&](size_t i, const std::string &dir, int status) {
            outcomes[i].status = status;
            outcomes[i].out = read_bytes(dir + "/stdout");
            outcomes[i].err = read_bytes(dir + "/stderr");
            outcomes[i].config_sys = read_bytes(dir + "/c/CONFIG.SYS");
            outcomes[i].drive_c = read_drive_tree(dir + "/c");
        });
    return outcomes;
}
