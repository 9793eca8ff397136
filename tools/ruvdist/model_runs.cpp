#include "model_runs.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "distribution.h"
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

void run_side_by_side(const std::string &tag,
                      const std::vector<std::optional<std::string>> &configs,
                      const std::function<void(size_t, const std::string &)> &child,
                      const std::function<void(size_t, const std::string &, int)> &collect) {
    scratch_dir scratch(tag);
    std::vector<pid_t> children;
    std::fflush(nullptr); // nothing buffered may be written twice
    for (size_t i = 0; i < configs.size(); i++) {
        std::string dir = scratch.path() + "/" + std::to_string(i);
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/c").c_str(), 0755);
        if (configs[i]) std::ofstream(dir + "/c/CONFIG.SYS", std::ios::binary) << *configs[i];
        pid_t pid = fork();
        if (pid == 0) {
            int out = open((dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int none = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || none < 0) _exit(127);
            dup2(none, 0);
            dup2(out, 1);
            dup2(err, 2);
            child(i, dir);
            _exit(127);
        }
        children.push_back(pid);
    }
    for (size_t i = 0; i < configs.size(); i++) {
        int status = 0;
        bool ended =
            children[i] > 0 && waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status);
        collect(i, scratch.path() + "/" + std::to_string(i), ended ? WEXITSTATUS(status) : -1);
    }
}

std::vector<model_outcome> run_on_model(const std::vector<model_request> &requests) {
    std::vector<std::optional<std::string>> configs;
    for (const model_request &r : requests)
        configs.push_back(r.config_sys);
    std::vector<model_outcome> outcomes(requests.size());
    run_side_by_side(
        "ruvdist-run", configs,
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
