// host/cleanup.h: SIGINT, SIGTERM and SIGHUP, to a tool alone or to its process group, end every
// process it started (a child's group, a child that ignores SIGTERM, a forked child that does
// not exec), remove its scratch folder (read-only entries included) and its temporary files,
// and end the tool by the same signal, as a shell expects (128 + the number).
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

namespace {

// The process group and state of a process from /proc; "" when it is gone.
struct process_info {
    pid_t group = 0;
    char state = 0;
};
process_info info_of(pid_t pid) {
    process_info info;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return info;
    // pid (comm) state ppid pgrp ...; the command may hold blanks and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    int parent = 0;
    rest >> info.state >> parent >> info.group;
    return info;
}
bool running(pid_t pid) {
    process_info info = info_of(pid);
    return info.state != 0 && info.state != 'Z';
}

// The live processes of a process group.
std::vector<pid_t> group_members(pid_t group) {
    std::vector<pid_t> members;
    DIR *proc = opendir("/proc");
    while (dirent *d = proc ? readdir(proc) : nullptr) {
        pid_t pid = (pid_t)std::atoi(d->d_name);
        if (pid > 0 && info_of(pid).group == group && running(pid)) members.push_back(pid);
    }
    if (proc) closedir(proc);
    return members;
}

struct probe {
    pid_t pid = -1;
    std::string scratch, file;
    std::vector<pid_t> children;
};

// Starts the probe (in a process group of its own when `own_group`) and reads what it made.
probe start_probe(bool own_group, const std::string &tmpdir, bool stubborn = false) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    probe p;
    p.pid = fork();
    if (p.pid == 0) {
        if (own_group) setpgid(0, 0);
        dup2(out[1], 1);
        close(out[0]);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        std::string program = build_dir() + "/cleanup-probe";
        execl(program.c_str(), program.c_str(), stubborn ? "stubborn" : nullptr, (char *)nullptr);
        _exit(127);
    }
    if (own_group) setpgid(p.pid, p.pid);
    close(out[1]);
    FILE *lines = fdopen(out[0], "r");
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, lines)) {
        std::string line = buffer;
        line.pop_back();
        if (line == "ready") break;
        if (line.rfind("scratch ", 0) == 0) p.scratch = line.substr(8);
        if (line.rfind("file ", 0) == 0) p.file = line.substr(5);
        if (line.rfind("child ", 0) == 0) p.children.push_back(std::atoi(line.c_str() + 6));
    }
    std::fclose(lines);
    return p;
}

struct signal_case {
    const char *name;
    int signal;
    bool to_group; // to the probe's process group, else to the probe alone
    bool stubborn; // with a child that ignores SIGTERM
};
void PrintTo(const signal_case &c, std::ostream *out) {
    *out << c.name;
}

class interrupted_tool : public testing::TestWithParam<signal_case> {};

TEST_P(interrupted_tool, ends_its_children_and_removes_its_scratch_folder) {
    const signal_case &c = GetParam();
    temp_dir tmp;
    probe p = start_probe(c.to_group, tmp.path(), c.stubborn);
    ASSERT_EQ(p.children.size(), c.stubborn ? 3u : 2u);
    ASSERT_TRUE(file_exists(p.scratch + "/RUV/QZ5M120A.SYS"));
    ASSERT_TRUE(file_exists(p.file));
    // The first child's group holds it and its two sleeps.
    ASSERT_EQ(group_members(p.children[0]).size(), 3u);

    kill(c.to_group ? -p.pid : p.pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(p.pid, &status, 0), p.pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    for (pid_t child : p.children) {
        EXPECT_FALSE(running(child)) << child;
        EXPECT_EQ(group_members(child), std::vector<pid_t>{}) << child;
    }
    EXPECT_FALSE(file_exists(p.scratch));
    EXPECT_FALSE(file_exists(p.file));
    EXPECT_EQ(list_dir(tmp.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, interrupted_tool,
                         testing::Values(signal_case{"sigint_to_the_group", SIGINT, true, false},
                                         signal_case{"sigterm_to_the_tool", SIGTERM, false, false},
                                         signal_case{"sighup_to_the_tool", SIGHUP, false, false},
                                         signal_case{"sigterm_to_the_group", SIGTERM, true, false},
                                         signal_case{"sigterm_with_a_child_that_ignores_it",
                                                     SIGTERM, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A shell reports the tool's end by SIGINT as status 130, SIGTERM as 143 (with job control, as
// at a terminal, where a job's SIGINT is not ignored).
TEST(signalled_tool, gives_a_shell_128_plus_the_signal) {
    temp_dir tmp;
    for (auto [signal, shown] :
         {std::pair<const char *, const char *>{"INT", "130"}, {"TERM", "143"}}) {
        std::string script = "set -m; TMPDIR=" + tmp.path() + " " + build_dir() +
                             "/cleanup-probe > " + tmp.path() + ".out & until grep -q ready " +
                             tmp.path() + ".out 2>/dev/null; do sleep 0.05; done; kill -" + signal +
                             " $!; wait $!; echo $?";
        run_result r = run_program({"bash", "-c", script}, "/");
        EXPECT_EQ(r.out, std::string(shown) + "\n") << r.err;
        std::remove((tmp.path() + ".out").c_str());
    }
    EXPECT_EQ(list_dir(tmp.path()), std::vector<std::string>{});
}

// A forked child that does not exec (as the model's runs) and is ended alone never removes what
// its parent made.
TEST(signalled_tool, a_child_ended_alone_leaves_its_parent_s_folder) {
    temp_dir tmp;
    probe p = start_probe(false, tmp.path());
    ASSERT_EQ(p.children.size(), 2u);
    kill(p.children[1], SIGTERM);
    for (int i = 0; i < 200 && running(p.children[1]); i++)
        usleep(10000);
    EXPECT_FALSE(running(p.children[1]));
    EXPECT_TRUE(file_exists(p.scratch + "/RUV/QZ5M120A.SYS"));
    EXPECT_TRUE(file_exists(p.file));
    kill(p.pid, SIGTERM);
    waitpid(p.pid, nullptr, 0);
    EXPECT_FALSE(file_exists(p.scratch));
}

} // namespace
