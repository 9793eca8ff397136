// The installer's output on the console, as a user sees it: install-sim with its standard output
// on a terminal, where DOS writes each line at once (redirected, it is held until the end). A
// line written while the logo's graphics mode is on is drawn over the picture and lost when the
// mode is left; the model's trace names such a write ("write handle 1 in graphics mode").
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "installer_texts.h"

namespace {

using namespace installer_texts;

struct console_run {
    int status = -1;
    std::string screen; // what reached the terminal
    std::string trace;  // the model's trace of its calls
};

// install-sim from `dist` with `args` and --trace-calls, standard output on a terminal of its
// own, the trace into `trace_file`.
console_run run_on_console(const std::string &dist, std::vector<std::string> args,
                           const std::string &trace_file) {
    args.insert(args.begin(), {sim_program(), "--trace-calls"});
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        int err = open(trace_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0 || chdir(dist.c_str()) != 0) _exit(126);
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    console_run run;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            run.screen.append(buffer, (size_t)n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EIO once the child has gone
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.trace = read_file(trace_file);
    return run;
}

// A distribution with the logo and no driver of the family: the logo goes up, the search fails,
// and the not-found line must be written once graphics mode has been left, with the log after it.
TEST(installer_on_the_console, writes_the_not_found_line_in_text_mode) {
    temp_dir dir;
    make_dir(dir / "dist");
    make_dir(dir / "c");
    for (const char *name : {"INSTALL.COM", "RUVLOGO.BMP", "RUVIN120.COM"})
        copy_file(build_dir() + "/dist/" + name, dir / "dist/" + name);
    console_run run = run_on_console(
        dir / "dist", {"--drive-c", dir / "c", "--screenshot", dir / "screen.png"}, dir / "trace");
    EXPECT_TRUE(file_exists(dir / "screen.png")) << "graphics mode was never entered";
    EXPECT_EQ(run.status, 1);
    // The terminal turns each LF into CR LF once more.
    EXPECT_NE(run.screen.find("Can't find the driver: qz5m????.sys !"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.trace.find("write handle 1\n"), std::string::npos)
        << "nothing written to the console:\n"
        << run.trace;
    EXPECT_EQ(run.trace.find("write handle 1 in graphics mode"), std::string::npos)
        << "written to the console while the logo was on the screen:\n"
        << run.trace;
}

} // namespace
