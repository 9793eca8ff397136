// ruvdist check --dos: the distribution's own INSTALL.COM on each real DOS kernel under QEMU
// (MS-DOS 4.00 and FreeDOS, a column each) for every row of the version decision, beside the
// model; every difference is an error naming the kernel and the row.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dist_fixtures.h"
#include "small_disk.h"
#include "tools/ruvdist/installer_rules.h"

namespace {

// The cells after the companion: the model's result, then what each kernel's run came to.
std::vector<std::string> results_of(const std::string &out, const std::string &label) {
    std::vector<std::string> row = table_row(out, label);
    std::vector<std::string> results;
    if (row.size() != 5) return results;
    const std::string &rest = row[4];
    for (size_t at = 0; at != std::string::npos;) {
        size_t gap = rest.find("  ", at);
        results.push_back(rest.substr(at, gap == std::string::npos ? gap : gap - at));
        at = gap == std::string::npos ? gap : rest.find_first_not_of(' ', gap);
    }
    return results;
}

// Every row: each kernel's column says what the model's says.
void expect_kernels_as_model(const std::string &out, size_t kernels) {
    for (const dos_version_row &version : DOS_ROWS) {
        std::vector<std::string> results = results_of(out, version.label);
        ASSERT_EQ(results.size(), 1 + kernels) << out;
        for (size_t k = 1; k < results.size(); k++)
            EXPECT_EQ(results[0], results[k]) << version.label << ", column " << k << "\n" << out;
    }
}

// The sample floppy as it ships (also under a name as DOS tools write them), with and without a
// customer's CONFIG.SYS, and the sample folder (run from the image that ruvdist floppy writes of
// it): DOS does what the model does, on both kernels.
TEST(check_dos, the_sample_distribution_agrees_on_every_row_and_kernel) {
    temp_dir dir;
    write_file(dir / "CONFIG.SYS", "FILES=30\r\nBUFFERS=15\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
                                   "DEVICE=C:\\RUV\\QZ5M080B.SYS\r\nrem share.exe\r\n");
    sample_dist(dir / "dist");
    copy_file(build_dir() + "/ruvdisk.img", dir / "DISK1.IMG");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"check", "--dos", build_dir() + "/ruvdisk.img"},
          {"check", "--dos", dir / "DISK1.IMG", "--config", dir / "CONFIG.SYS"},
          {"check", "--dos", dir / "dist"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("on the PC model and on MS-DOS 4.00 and FreeDOS\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(results_of(r.out, "DOS version"),
                  (std::vector<std::string>{"result", "on MS-DOS 4.00", "on FreeDOS"}))
            << r.out;
        expect_kernels_as_model(r.out, 2);
        EXPECT_EQ(results_of(r.out, "5.x and 4.x")[0], "installed") << r.out;
    }
}

const std::string NO_FREEDOS =
    "the FreeDOS boot floppy is missing: put freedos-boot-1440.img at /nonexistent/freedos.img "
    "(or name it in RUV_FREEDOS_FLOPPY)";

// Without one of the boot floppies, the other kernel's column alone, and a warning that names
// where the missing one is looked for: --strict refuses it, and the JSON says which kernels ran.
TEST(check_dos, with_one_kernel_runs_on_that_one_and_says_which_did_not) {
    std::vector<std::string> argv = {"env",           "RUV_FREEDOS_FLOPPY=/nonexistent/freedos.img",
                                     RUVDIST_PROGRAM, "check",
                                     "--dos",         build_dir() + "/ruvdisk.img"};
    run_result r = run_program(argv, "/");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "warning: FreeDOS: --dos runs nothing on it: " + NO_FREEDOS + "\n");
    EXPECT_NE(r.out.find("on the PC model and on MS-DOS 4.00\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FreeDOS"), std::string::npos) << r.out;
    expect_kernels_as_model(r.out, 1);
    argv.push_back("--strict");
    argv.push_back("--json");
    run_result json = run_program(argv, "/");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    EXPECT_NE(
        json.out.find("  \"kernels\": [\n"
                      "    {\"kernel\": \"model\", \"title\": \"the PC model\", \"ran\": true, "
                      "\"reason\": null},\n"
                      "    {\"kernel\": \"msdos\", \"title\": \"MS-DOS 4.00\", \"ran\": true, "
                      "\"reason\": null},\n"
                      "    {\"kernel\": \"freedos\", \"title\": \"FreeDOS\", \"ran\": false, "
                      "\"reason\": \"" +
                      NO_FREEDOS + "\"}\n  ],\n"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("    {\"kind\": \"warning\", \"file\": \"FreeDOS\", \"text\": \"--dos "
                            "runs nothing on it: " +
                            NO_FREEDOS + "\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"status\": 1\n}\n"), std::string::npos) << json.out;
}

struct installer_on_dos {
    const char *name;
    std::vector<std::string> attributes; // mattrib's for INSTALL.COM on the image; empty: none
    std::string error;                   // check's error line for INSTALL.COM
    // The kernels' results in the table, and the rows' line of what DOS did; "": no runs.
    std::string dos_line;
};
void PrintTo(const installer_on_dos &c, std::ostream *out) {
    *out << c.name;
}

class check_dos_installer : public testing::TestWithParam<installer_on_dos> {};

// A floppy whose INSTALL.COM DOS does not run is the error that check finds without --dos, with
// status 1 and the whole JSON report, never the machine's failure; where DOS runs it on one
// kernel and not on the other (hidden), each kernel's runs show what DOS did.
TEST_P(check_dos_installer, is_judged_as_check_judges_it) {
    const installer_on_dos &c = GetParam();
    temp_dir dir;
    std::string image = dir / "dist.img";
    copy_file(build_dir() + "/ruvdisk.img", image);
    if (c.attributes.empty()) {
        run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mdel", "-i", image, "::INSTALL.COM"});
    } else {
        std::vector<std::string> argv = {"env", "MTOOLS_SKIP_CHECK=1", "mattrib", "-i", image};
        argv.insert(argv.end(), c.attributes.begin(), c.attributes.end());
        argv.push_back("::INSTALL.COM");
        run_tool(argv);
    }
    run_result r = run_ruvdist({"check", "--dos", image});
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty()) << r.err;
    EXPECT_EQ(lines[0], "error: INSTALL.COM: " + c.error);
    if (c.dos_line.empty()) {
        EXPECT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(results_of(r.out, "5.x and 4.x"), std::vector<std::string>{"installed"}) << r.out;
    } else {
        EXPECT_EQ(lines, (std::vector<std::string>{lines[0],
                                                   "error: " + row_labels() + ": " + c.dos_line}));
        EXPECT_EQ(results_of(r.out, "5.x and 4.x"),
                  (std::vector<std::string>{"installed", "installed", "not run by DOS"}))
            << r.out;
    }
    if (!c.dos_line.empty()) return;
    // The whole report, the kernels that did not run named with the reason.
    run_result json = run_ruvdist({"check", "--dos", "--json", image});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "");
    EXPECT_NE(json.out.find("{\"kernel\": \"msdos\", \"title\": \"MS-DOS 4.00\", \"ran\": false, "
                            "\"reason\": \"the distribution has no INSTALL.COM that DOS runs\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"status\": 1\n}\n"), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(
    , check_dos_installer,
    testing::Values(
        installer_on_dos{"missing", {}, "missing; the distribution has no installer", ""},
        installer_on_dos{"a_system_file",
                         {"+s"},
                         "a system file: the COMMAND.COM of neither MS-DOS 4.00 nor FreeDOS runs "
                         "it (\"Bad command or file name\"), so the distribution has no installer "
                         "that DOS runs; clear its system attribute",
                         ""},
        installer_on_dos{"hidden",
                         {"+h"},
                         "hidden: MS-DOS 4.00 runs it, though its DIR does not list it, but "
                         "FreeDOS's COMMAND.COM does not find it (\"Bad command or filename\"); "
                         "clear its hidden attribute",
                         "on FreeDOS INSTALL.COM did not run: COMMAND.COM finds no such file on "
                         "the distribution drive (none, or a hidden or system file)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The test build shipped as INSTALL.COM (a floppy made with mtools, since ruvdist floppy refuses
// it): on DOS it leaves its screen dump on drive C, which the model's installer never does.
TEST(check_dos, names_the_screen_dump_of_the_test_build_on_each_kernel) {
    temp_dir dir;
    sample_dist(dir / "dist");
    copy_file(build_dir() + "/INSTDUMP.COM", dir / "dist/INSTALL.COM");
    mtools_image(dir / "dump.img", dir / "dist",
                 {"INSTALL.COM", "QZ2O120A.SYS", "QZ5M120A.SYS", "QZ6D120A.SYS", "RUVIN120.COM",
                  "RUVLOGO.BMP"});
    run_result r = run_ruvdist({"check", "--dos", dir / "dump.img"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> errors = lines_of(r.err);
    ASSERT_EQ(errors.size(), 3u) << r.err;
    EXPECT_EQ(errors[0].rfind("error: INSTALL.COM: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "error: " + row_labels() +
                             ": on MS-DOS 4.00 the run left C:\\SCREEN.DMP, the model none");
    EXPECT_EQ(errors[2], "error: " + row_labels() +
                             ": on FreeDOS the run left C:\\SCREEN.DMP, the model none");
}

} // namespace

namespace {

// A process's command line, its arguments separated by NULs; "" when it is gone.
std::string command_line_of(pid_t pid) {
    try {
        return read_file("/proc/" + std::to_string(pid) + "/cmdline");
    } catch (...) {
        return "";
    }
}

// The live processes whose command line names `text` (a test's own scratch folder).
std::vector<pid_t> processes_naming(const std::string &text) {
    std::vector<pid_t> found;
    for (const std::string &entry : list_dir("/proc")) {
        pid_t pid = (pid_t)std::atoi(entry.c_str());
        if (pid <= 0 || pid == getpid()) continue;
        std::string stat;
        try {
            stat = read_file("/proc/" + entry + "/stat");
        } catch (...) {
            continue;
        }
        if (stat.find(") Z ") == std::string::npos &&
            command_line_of(pid).find(text) != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

struct interrupt_case {
    const char *name;
    int signal;
    bool to_group;
};
void PrintTo(const interrupt_case &c, std::ostream *out) {
    *out << c.name;
}

class check_dos_interrupted : public testing::TestWithParam<interrupt_case> {};

// SIGINT (Ctrl-C, to the process group) or SIGTERM (to ruvdist) while QEMU runs: ruvdist ends
// by the signal, and neither a process of the runs nor a scratch folder is left.
TEST_P(check_dos_interrupted, leaves_no_process_and_no_scratch_folder) {
    const interrupt_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "tmp");
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(none, 2);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        std::string image = build_dir() + "/ruvdisk.img";
        execl(RUVDIST_PROGRAM, RUVDIST_PROGRAM, "check", "--dos", image.c_str(), (char *)nullptr);
        _exit(127);
    }
    setpgid(pid, pid);
    // Until the emulators run.
    bool running = false;
    for (int i = 0; i < 1000 && !running; i++) {
        for (pid_t p : processes_naming(dir / "tmp"))
            running = running || std::string(command_line_of(p).c_str()).find("qemu-system") !=
                                     std::string::npos; // the program's own name
        if (!running) usleep(10000);
    }
    ASSERT_TRUE(running) << "no QEMU started";
    usleep(300000); // well inside the runs
    kill(c.to_group ? -pid : pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    // Whatever the runs started has ended with them.
    std::vector<pid_t> left = processes_naming(dir / "tmp");
    EXPECT_EQ(left, std::vector<pid_t>{});
    for (pid_t p : left)
        kill(p, SIGKILL);
    EXPECT_EQ(list_dir(dir / "tmp"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, check_dos_interrupted,
                         testing::Values(interrupt_case{"sigint_to_the_group", SIGINT, true},
                                         interrupt_case{"sigterm_to_ruvdist", SIGTERM, false},
                                         interrupt_case{"sighup_to_ruvdist", SIGHUP, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A TMPDIR without room for the runs on DOS is the machine's failure, said before any runs: one
// line, status 2, nothing left.
TEST(check_dos, in_a_small_tmpdir_says_so_in_one_line) {
    temp_dir dir;
    make_dir(dir / "disk");
    std::string disk = dir / "disk";
    try {
        on_small_disk(disk, 6 * 1024, [&] {
            run_result r = run_program({"env", "TMPDIR=" + disk, RUVDIST_PROGRAM, "check", "--dos",
                                        build_dir() + "/ruvdisk.img"},
                                       "/");
            write_file(dir / "status", std::to_string(r.status));
            write_file(dir / "stdout", r.out);
            write_file(dir / "stderr", r.err);
            write_file(dir / "left", std::to_string(list_dir(disk).size()));
        });
    } catch (const no_small_disk &e) {
        GTEST_SKIP() << "no small file system can be mounted here: " << e.what();
    }
    std::string err = read_file(dir / "stderr");
    EXPECT_EQ(read_file(dir / "status"), "2");
    EXPECT_EQ(read_file(dir / "stdout"), "");
    std::vector<std::string> lines = lines_of(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind("ruvdist: " + disk + ": ", 0), 0u) << err;
    EXPECT_NE(lines[0].find(" KB free, the runs need about "), std::string::npos) << err;
    EXPECT_EQ(read_file(dir / "left"), "0");
}

} // namespace
