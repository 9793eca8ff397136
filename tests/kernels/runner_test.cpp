// The emulator runners themselves, tools/dos-run (MS-DOS 4.00, FreeDOS) and tools/dosbox-run: what
// --check says, a floppy image known by its content whatever its name, the same default DOS
// version, drive C kept as an image and booted again with CHKDSK as its judge, interrupts that
// end the emulator and leave no scratch folder, outputs written whole or refused before the run,
// a full disk or TMPDIR said in one line, and a program that DOS does not run. Each case names the
// runner it runs ("msdos", "freedos", "dosbox"), which gives its label; cases that start no
// emulator have no label.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "harness.h"
#include "host/text_lines.h"
#include "installer_texts.h"
#include "small_disk.h"

namespace {

using namespace installer_texts;

// The runner's command line before its own options: dos-run with the kernel, or dosbox-run.
std::vector<std::string> runner(const std::string &name) {
    if (name == "dosbox") return {source_dir() + "/tools/dosbox-run"};
    return {source_dir() + "/tools/dos-run", "--kernel", name, "--build", build_dir()};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The sample floppy, copied under another name.
std::string sample_floppy_as(const temp_dir &dir, const std::string &name) {
    copy_file(build_dir() + "/ruvdisk.img", dir / name);
    return dir / name;
}

// ---- --check ----

struct kernel_floppy {
    const char *name, *variable, *title, *file;
};
const kernel_floppy FLOPPIES[] = {
    {"msdos", "RUV_MSDOS_FLOPPY", "MS-DOS 4.00", "msdos4-boot-1440.img"},
    {"freedos", "RUV_FREEDOS_FLOPPY", "FreeDOS", "freedos-boot-1440.img"},
};

run_result check(const kernel_floppy &k, const std::string &floppy) {
    return run_program({"env", std::string(k.variable) + "=" + floppy,
                        source_dir() + "/tools/dos-run", "--kernel", k.name, "--check"},
                       "/");
}

TEST(dos_run_check, says_where_it_found_each_floppy) {
    for (const kernel_floppy &k : FLOPPIES) {
        temp_dir dir;
        write_file(dir / "boot.img", "x");
        run_result r = check(k, dir / "boot.img");
        EXPECT_EQ(r.status, 0) << k.name;
        EXPECT_EQ(r.out, std::string("dos-run: the ") + k.title + " boot floppy is " +
                             dir / "boot.img" + "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST(dos_run_check, says_where_a_missing_floppy_belongs) {
    for (const kernel_floppy &k : FLOPPIES) {
        temp_dir dir;
        run_result r = check(k, dir / "boot.img");
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("dos-run: the ") + k.title + " boot floppy is missing: put " +
                             k.file + " at " + dir / "boot.img" + " (or name it in " + k.variable +
                             ")\n");
    }
}

// ---- The distribution's image, by its content ----

TEST(runner_command_line, refuses_a_file_that_is_no_floppy_image_before_it_starts) {
    for (const char *name : {"msdos", "dosbox"}) {
        temp_dir dir;
        make_dir(dir / "c");
        write_file(dir / "DISK1.IMG", std::string(1474560, 'x'));
        run_result r =
            run_program(runner(name) + std::vector<std::string>{"--drive-c", dir / "c", "--dist",
                                                                dir / "DISK1.IMG"},
                        dir.path());
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find(dir / "DISK1.IMG" + " is no folder and no FAT floppy image"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(list_dir(dir / "c").size(), 0u);
    }
}

// A path with a line end or a tab in it stays inside the runner's one line.
TEST(runner_command_line, names_a_path_escaped_in_one_line) {
    for (const char *name : {"msdos", "dosbox"}) {
        temp_dir dir;
        run_result r =
            run_program(runner(name) + std::vector<std::string>{"--drive-c", dir / "a\nb\tc",
                                                                "--dist", dir.path()},
                        dir.path());
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find(dir / "a\\x0Ab\\x09c"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

struct image_name_case {
    std::string name;    // the runner's
    std::string image;   // the image's file name
    std::string version; // --dos-version; "": the runner's default
    std::string system;  // the operating-system line
};

class runner_run : public testing::TestWithParam<image_name_case> {};

// Any name, case or extension: the image goes in as it stands, and the run installs from it.
// Without --dos-version every runner reports 5.0, as install-sim does.
TEST_P(runner_run, installs_from_the_image_under_any_name) {
    const image_name_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    std::vector<std::string> argv =
        runner(c.name) +
        std::vector<std::string>{"--drive-c", dir / "c", "--dist", sample_floppy_as(dir, c.image)};
    if (!c.version.empty()) argv = argv + std::vector<std::string>{"--dos-version", c.version};
    run_result r = run_program(argv, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, completed(c.system) + "0\n");
    EXPECT_EQ(read_file(dir / "c/CONFIG.SYS"), new_config("qz5m120A.sys"));
}

INSTANTIATE_TEST_SUITE_P(, runner_run,
                         testing::Values(image_name_case{"msdos", "DISK1.IMG", "", MSDOS_5},
                                         image_name_case{"msdos", "ruvdisk", "4.0",
                                                         "MS-DOS ver.4.0\n"},
                                         image_name_case{"freedos", "Floppy.Dsk", "", MSDOS_5},
                                         image_name_case{"dosbox", "DISK1.IMG", "", MSDOS_5},
                                         image_name_case{"dosbox", "ruvdisk", "", MSDOS_5}),
                         [](const auto &info) {
                             std::string name = info.param.name + "_" + info.param.image;
                             for (char &ch : name)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return name;
                         });

// ---- Drive C kept as an image, booted again, judged by CHKDSK ----

// Marks `count` free clusters from cluster `first` on as a chain of their own in every FAT of the
// partition's FAT16 volume: clusters that no file owns, as CHKDSK calls them, lost.
void lose_clusters(const std::string &image, uint32_t first, int count) {
    std::string bytes = read_file(image);
    const size_t volume = 63 * 512; // dos-run's partition starts at sector 63
    auto word = [&](size_t at) {
        return (unsigned)(unsigned char)bytes[at] | (unsigned)(unsigned char)bytes[at + 1] << 8;
    };
    size_t fat = volume + word(volume + 14) * 512, fat_bytes = word(volume + 22) * 512;
    for (int copy = 0; copy < (unsigned char)bytes[volume + 16]; copy++)
        for (int i = 0; i < count; i++) {
            size_t at = fat + copy * fat_bytes + (first + i) * 2;
            ASSERT_EQ(word(at), 0u) << "cluster " << first + i << " is not free";
            unsigned next = i + 1 < count ? first + i + 1 : 0xFFFF;
            bytes[at] = (char)(next & 0xFF);
            bytes[at + 1] = (char)(next >> 8);
        }
    write_file(image, bytes);
}

class kept_drive_c : public testing::TestWithParam<std::string> {};

// The image that --keep-c writes is drive C for the next run (--c-image), files and all; once
// clusters are lost on it, MS-DOS's CHKDSK says so and the run fails.
TEST_P(kept_drive_c, boots_again_and_chkdsk_finds_lost_clusters) {
    temp_dir dir;
    make_dir(dir / "c");
    std::vector<std::string> first =
        runner(GetParam()) + std::vector<std::string>{"--drive-c", dir / "c",
                                                      "--dist",    build_dir() + "/ruvdisk.img",
                                                      "--keep-c",  dir / "c.img",
                                                      "--chkdsk"};
    run_result r = run_program(first, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, completed(MSDOS_5) + "0\n");

    // Run again on the kept drive C: the installer finds its own CONFIG.SYS and rewrites it.
    make_dir(dir / "again");
    std::vector<std::string> again =
        runner(GetParam()) + std::vector<std::string>{"--c-image", dir / "c.img",
                                                      "--drive-c", dir / "again",
                                                      "--dist",    build_dir() + "/ruvdisk.img",
                                                      "--chkdsk"};
    r = run_program(again, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string config = new_config("qz5m120A.sys");
    EXPECT_EQ(read_file(dir / "again/CONFIG.SYS"), config);
    EXPECT_EQ(read_file(dir / "again/~TMP.SYS"), config);

    lose_clusters(dir / "c.img", 1000, 3);
    r = run_program(again, dir.path());
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("dos-run: CHKDSK found drive C damaged after the run:\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("6144 bytes disk space would be freed"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(, kept_drive_c, testing::Values("msdos"),
                         [](const auto &info) { return info.param; });

// ---- Interrupts ----

struct interrupt_case {
    std::string name; // the runner's
    int signal;
    bool group; // to the runner's process group, as a terminal's Ctrl-C; else to the runner alone
    int status; // the runner's exit status
};

// Processes whose command line names `text`.
std::vector<pid_t> processes_naming(const std::string &text) {
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    if (!proc) return found;
    while (dirent *entry = readdir(proc)) {
        pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid <= 0) continue;
        std::string cmdline;
        try {
            cmdline = read_file(std::string("/proc/") + entry->d_name + "/cmdline");
        } catch (const std::exception &) {
            continue; // gone meanwhile
        }
        if (cmdline.find(text) != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

bool emulator_runs(const std::string &scratch_base) {
    for (pid_t pid : processes_naming(scratch_base)) {
        std::string cmdline;
        try {
            cmdline = read_file("/proc/" + std::to_string(pid) + "/cmdline");
        } catch (const std::exception &) {
            continue;
        }
        std::string program = cmdline.substr(0, cmdline.find('\0'));
        if (program.find("qemu-system") != std::string::npos ||
            program.find("dosbox") == program.size() - 6)
            return true;
    }
    return false;
}

std::string signal_name(int signal) {
    return signal == SIGINT ? "sigint" : signal == SIGTERM ? "sigterm" : "sighup";
}

class interrupted_run : public testing::TestWithParam<interrupt_case> {};

// A real run, ended once its emulator runs: within two seconds the runner is gone with 128 plus
// the signal's number, and so is every process that names its scratch folders, which are gone
// too.
TEST_P(interrupted_run, ends_the_emulator_and_leaves_no_scratch_folder) {
    const interrupt_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "tmp");
    make_dir(dir / "c");
    std::vector<std::string> argv =
        runner(c.name) +
        std::vector<std::string>{"--drive-c", dir / "c", "--dist", build_dir() + "/ruvdisk.img"};
    // DOSBox at its slowest takes long over the logo; QEMU takes a second to boot.
    if (c.name == "dosbox") argv = argv + std::vector<std::string>{"--cycles", "100"};
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setpgid(0, 0);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        int log = open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    using clock = std::chrono::steady_clock;
    auto until = clock::now() + std::chrono::seconds(60);
    while (!emulator_runs(dir / "tmp") && clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Once it has opened its disks, it would run on without them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bool started = emulator_runs(dir / "tmp");
    kill(c.group ? -pid : pid, c.signal);
    auto sent = clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 && clock::now() < sent + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    double seconds = std::chrono::duration<double>(clock::now() - sent).count();
    bool ended = WIFEXITED(status) || WIFSIGNALED(status);
    if (!ended) kill(-pid, SIGKILL), waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "the emulator never ran: " << read_file(dir / "log");
    ASSERT_TRUE(ended) << "the runner still ran 10 s after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", "
        << read_file(dir / "log");
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(processes_naming(dir / "tmp").size(), 0u) << "processes left";
    EXPECT_EQ(list_dir(dir / "tmp"), std::vector<std::string>{}) << "scratch folders left";
    for (pid_t left : processes_naming(dir / "tmp"))
        kill(left, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(, interrupted_run,
                         testing::Values(interrupt_case{"msdos", SIGINT, true, 130},
                                         interrupt_case{"msdos", SIGTERM, false, 143},
                                         interrupt_case{"msdos", SIGHUP, true, 129},
                                         interrupt_case{"freedos", SIGTERM, true, 143},
                                         interrupt_case{"dosbox", SIGINT, true, 130},
                                         interrupt_case{"dosbox", SIGTERM, false, 143}),
                         [](const auto &info) {
                             const interrupt_case &c = info.param;
                             return c.name + "_" + signal_name(c.signal) +
                                    (c.group ? "_to_the_group" : "_to_the_runner");
                         });

// ---- Outputs ----

struct output_refusal {
    std::string name;
    std::string runner;                                // "msdos" (dos-run) or "dosbox"
    std::string option;                                // --out, --screen, --keep-c
    std::function<std::string(const temp_dir &)> make; // gives the output's path
    std::string says;                                  // after "RUNNER: OPTION PATH: "
};
void PrintTo(const output_refusal &c, std::ostream *out) {
    *out << c.name;
}

std::string fifo_in(const temp_dir &dir) {
    EXPECT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    return dir / "fifo";
}

class runner_output_refused : public testing::TestWithParam<output_refusal> {};

// An output that is no regular file and no new name is refused in one line with status 2 before
// anything runs (no emulator is started, and none is needed: these run with the fast tests): the
// FIFO stays a FIFO, drive C as it was.
TEST_P(runner_output_refused, before_the_run) {
    const output_refusal &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    write_file(dir / "c/CONFIG.SYS", "FILES=30\r\n");
    std::string path = c.make(dir);
    run_result r = run_program(runner(c.runner) +
                                   std::vector<std::string>{"--drive-c", dir / "c", "--dist",
                                                            build_dir() + "/dist", c.option, path},
                               dir.path());
    std::string tool = c.runner == "dosbox" ? "dosbox-run" : "dos-run";
    EXPECT_EQ(r.status, 2);
    std::string says = c.says;
    size_t at = says.find("{dir}");
    if (at != std::string::npos) says.replace(at, 5, dir.path());
    EXPECT_EQ(r.err, tool + ": " + c.option + " " + path + ": " + says + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_tree(dir / "c"),
              (std::map<std::string, std::string>{{"CONFIG.SYS", "FILES=30\r\n"}}));
    struct stat st;
    if (c.says.rfind("a FIFO", 0) == 0)
        EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    , runner_output_refused,
    testing::Values(output_refusal{"by_dos_run_out_a_fifo", "msdos", "--out", fifo_in,
                                   "a FIFO, not a file that can be written"},
                    output_refusal{"by_dos_run_screen_a_folder", "msdos", "--screen",
                                   [](const temp_dir &d) { return d.path(); },
                                   "a folder, not a file that can be written"},
                    output_refusal{"by_dos_run_keep_c_a_fifo", "msdos", "--keep-c", fifo_in,
                                   "a FIFO, not a file that can be written"},
                    output_refusal{"by_dos_run_keep_c_in_a_missing_folder", "msdos", "--keep-c",
                                   [](const temp_dir &d) { return d / "none/c.img"; },
                                   "its folder {dir}/none does not exist"},
                    output_refusal{"by_dos_run_record_writes_a_fifo", "msdos", "--record-writes",
                                   fifo_in, "a FIFO, not a file that can be written"},
                    output_refusal{"by_dosbox_run_out_a_fifo", "dosbox", "--out", fifo_in,
                                   "a FIFO, not a file that can be written"},
                    output_refusal{"by_dosbox_run_out_a_folder_s_name", "dosbox", "--out",
                                   [](const temp_dir &d) { return d / "c/"; },
                                   "a folder's name, not a file's"}),
    [](const auto &info) { return info.param.name; });

// Values that a runner cannot use, and an option's value missing at the end, are one line with
// status 2 before anything runs.
TEST(runner_command_line, refuses_bad_values_in_one_line) {
    temp_dir dir;
    make_dir(dir / "c");
    std::vector<std::string> base = {"--drive-c", dir / "c", "--dist", build_dir() + "/dist"};
    struct {
        std::string runner;
        std::vector<std::string> args;
        std::string line;
    } runs[] = {
        {"dosbox",
         {"--cycles", "abc"},
         "dosbox-run: --cycles takes a number of cycles a millisecond, such as 3000: abc"},
        {"dosbox", {"--out"}, "dosbox-run: --out needs FILE (see --help)"},
        {"dosbox",
         {"--program", "INSTALL.COM>NUL"},
         "dosbox-run: --program takes a DOS 8.3 name, such as INSTALL.COM: INSTALL.COM>NUL"},
        {"dosbox",
         {"--cwd", "C:\\RUV\r\nDEL C:\\*.*"},
         "dosbox-run: --cwd takes a DOS path with its drive, such as C:\\RUV: C:\\RUV\\x0D\\x0ADEL "
         "C:\\*.*"},
        {"msdos", {"--free"}, "dos-run: --free needs BYTES (see --help)"},
        {"msdos", {"--free", "lots"}, "dos-run: --free takes a number of bytes"},
        {"msdos",
         {"--program", "INSTALL.COM /X"},
         "dos-run: --program takes a DOS 8.3 name, such as INSTALL.COM: INSTALL.COM /X"},
        {"msdos",
         {"--", "A\nB"},
         "dos-run: the program's arguments hold a control character, which no DOS command line "
         "can"},
        {"msdos",
         {"--", std::string(130, 'x')},
         "dos-run: the program's command line has 142 characters; DOS takes at most 126"},
    };
    for (const auto &run : runs) {
        run_result r = run_program(runner(run.runner) + base + run.args, dir.path());
        EXPECT_EQ(r.status, 2) << run.line;
        EXPECT_EQ(r.err, run.line + "\n");
    }
    run_result kernels = run_program({source_dir() + "/tools/dos-run", "--kernels", "extra"}, "/");
    EXPECT_EQ(kernels.status, 2);
    EXPECT_EQ(kernels.err, "dos-run: --kernels takes no other argument: extra\n");
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
}

struct linked_output_case {
    std::string name;                 // the runner's, which gives the label
    std::vector<std::string> options; // the outputs, each through a link of its own
};

class runner_output_through_a_link : public testing::TestWithParam<linked_output_case> {};

// Each output given through a symbolic link, to a file there before: the link stays a link and
// the file it names holds the new bytes, and nothing else is left beside it.
TEST_P(runner_output_through_a_link, keeps_the_link_and_replaces_the_file) {
    const linked_output_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    make_dir(dir / "files");
    std::vector<std::string> argv =
        runner(c.name) +
        std::vector<std::string>{"--drive-c", dir / "c", "--dist", build_dir() + "/ruvdisk.img"};
    for (const std::string &option : c.options) {
        std::string file = dir / ("files/" + option.substr(2));
        write_file(file, "old bytes of " + option);
        ASSERT_EQ(symlink(file.c_str(), (dir / option.substr(2)).c_str()), 0);
        argv = argv + std::vector<std::string>{option, dir / option.substr(2)};
    }
    run_result r = run_program(argv, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string &option : c.options) {
        std::string link = dir / option.substr(2), file = dir / ("files/" + option.substr(2));
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << option;
        std::string bytes = read_file(file);
        if (option == "--out") EXPECT_EQ(bytes, completed(MSDOS_5));
        if (option == "--screen")
            EXPECT_NE(bytes.find("Ruv Installation Completed !\n"), std::string::npos) << bytes;
        if (option == "--keep-c") {
            EXPECT_EQ(bytes.size(), 16515072u);
            EXPECT_EQ(bytes.substr(510, 2), "\x55\xAA");
        }
    }
    std::vector<std::string> names;
    for (const std::string &option : c.options)
        names.push_back(option.substr(2));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(list_dir(dir / "files"), names);
}

INSTANTIATE_TEST_SUITE_P(, runner_output_through_a_link,
                         testing::Values(linked_output_case{"msdos", {"--out", "--keep-c"}},
                                         linked_output_case{"freedos", {"--screen"}},
                                         linked_output_case{"dosbox", {"--out"}}),
                         [](const auto &info) { return info.param.name; });

class runner_on_a_full_disk : public testing::TestWithParam<std::string> {};

// An output on a disk that is full, and a TMPDIR that is: one line naming the place, status 2;
// the output there before stays byte for byte, and nothing is left on either disk.
TEST_P(runner_on_a_full_disk, says_so_in_one_line_and_leaves_nothing) {
    temp_dir dir;
    make_dir(dir / "c");
    make_dir(dir / "disk");
    make_dir(dir / "tmp");
    std::string disk = dir / "disk";
    std::string tool = GetParam() == "dosbox" ? "dosbox-run" : "dos-run";
    std::string before = std::string(20000, 'o');
    try {
        on_small_disk(disk, 256, [&] {
            write_file(disk + "/out.txt", before);
            fill_disk(disk, "FILLER", 0);
            std::vector<std::string> common = {"--drive-c", dir / "c", "--dist",
                                               build_dir() + "/ruvdisk.img"};
            // The output on the full disk.
            run_result out = run_program(std::vector<std::string>{"env", "TMPDIR=" + dir / "tmp"} +
                                             runner(GetParam()) + common +
                                             std::vector<std::string>{"--out", disk + "/out.txt"},
                                         "/");
            write_file(dir / "out.status", std::to_string(out.status));
            write_file(dir / "out.err", out.err);
            copy_file(disk + "/out.txt", dir / "out.kept");
            // The scratch folders on it.
            run_result tmp = run_program(std::vector<std::string>{"env", "TMPDIR=" + disk} +
                                             runner(GetParam()) + common,
                                         "/");
            write_file(dir / "tmp.status", std::to_string(tmp.status));
            write_file(dir / "tmp.err", tmp.err);
            std::string names;
            for (const std::string &name : list_dir(disk))
                names += name + "\n";
            write_file(dir / "left", names);
        });
    } catch (const no_small_disk &e) {
        GTEST_SKIP() << "no small file system can be mounted here: " << e.what();
    }
    EXPECT_EQ(read_file(dir / "out.status"), "2");
    EXPECT_EQ(read_file(dir / "out.err"), tool + ": --out " + disk +
                                              "/out.txt: cannot be written (No space left on "
                                              "device); the old file is as it was\n");
    EXPECT_TRUE(read_file(dir / "out.kept") == before);
    EXPECT_EQ(read_file(dir / "tmp.status"), "2");
    std::string err = read_file(dir / "tmp.err");
    EXPECT_EQ(lines_of(err).size(), 1u) << err;
    EXPECT_EQ(err.rfind(tool + ": " + disk + ": 0 KB free, the run needs about ", 0), 0u) << err;
    EXPECT_NE(err.find(" KB (TMPDIR names another place)\n"), std::string::npos) << err;
    EXPECT_EQ(read_file(dir / "left"), "FILLER\nout.txt\n");
    EXPECT_EQ(list_dir(dir / "tmp"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, runner_on_a_full_disk, testing::Values("msdos", "dosbox"),
                         [](const auto &info) { return info.param; });

struct failing_tool_case {
    std::string name; // the runner's, which gives the label
    std::string tool; // the command of the machine that fails for it
};

class runner_unforeseen_failure : public testing::TestWithParam<failing_tool_case> {};

// A command of the machine that fails where the runner does not expect it (here a stand-in of
// the test's own, first on PATH, that exits 9) ends the runner with one line and status 2, never
// with the command's own status.
TEST_P(runner_unforeseen_failure, gives_status_2_in_one_line) {
    const failing_tool_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    make_dir(dir / "bin");
    write_file(dir / ("bin/" + c.tool), "#!/bin/sh\nexit 9\n");
    chmod((dir / ("bin/" + c.tool)).c_str(), 0755);
    const char *path = std::getenv("PATH");
    run_result r =
        run_program(std::vector<std::string>{"env", "PATH=" + dir / "bin" + ":" +
                                                        (path ? path : "/usr/bin:/bin")} +
                        runner(c.name) +
                        std::vector<std::string>{"--drive-c", dir / "c", "--dist",
                                                 build_dir() + "/ruvdisk.img"},
                    dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(" failed (status 9)\n"), std::string::npos) << r.err;
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, runner_unforeseen_failure,
                         testing::Values(failing_tool_case{"msdos", "du"},
                                         failing_tool_case{"dosbox", "sed"}),
                         [](const auto &info) { return info.param.name + "_" + info.param.tool; });

// ---- A program that DOS does not run ----

struct not_run_case {
    std::string name; // the runner's first, which gives the label
    std::string runner;
    std::vector<std::string> mattrib; // on the sample floppy's INSTALL.COM
    std::vector<std::string> options;
    std::string line;
};
void PrintTo(const not_run_case &c, std::ostream *out) {
    *out << c.name;
}

class runner_not_run : public testing::TestWithParam<not_run_case> {};

// What COMMAND.COM does not run: a system INSTALL.COM on MS-DOS 4.00 ("Bad command or file name",
// on the screen or with the output redirected), a hidden one on FreeDOS (it finds none), a name
// that is not there under DOSBox: status 5 and one line, never an exit status of a run.
TEST_P(runner_not_run, gives_status_5_and_says_what_dos_did) {
    const not_run_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    std::string image = sample_floppy_as(dir, "dist.img");
    if (!c.mattrib.empty()) {
        std::vector<std::string> argv = {"env", "MTOOLS_SKIP_CHECK=1", "mattrib", "-i", image};
        argv = argv + c.mattrib + std::vector<std::string>{"::INSTALL.COM"};
        ASSERT_EQ(run_program(argv, "/").status, 0);
    }
    run_result r = run_program(
        runner(c.runner) + std::vector<std::string>{"--drive-c", dir / "c", "--dist", image} +
            c.options,
        dir.path());
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line + "\n");
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , runner_not_run,
    testing::Values(
        not_run_case{"msdos_a_system_file",
                     "msdos",
                     {"+s"},
                     {"--out", "out.txt"},
                     "dos-run: DOS did not run INSTALL.COM: COMMAND.COM said \"Bad command or file "
                     "name\" (a system file)"},
        not_run_case{"msdos_a_system_file_on_the_screen",
                     "msdos",
                     {"+s"},
                     {"--screen", "s.txt"},
                     "dos-run: DOS did not run INSTALL.COM: COMMAND.COM said \"Bad command or file "
                     "name\""},
        not_run_case{"freedos_hidden",
                     "freedos",
                     {"+h"},
                     {},
                     "dos-run: DOS did not run INSTALL.COM: COMMAND.COM finds no such file on the "
                     "distribution drive (none, or a hidden or system file)"},
        not_run_case{
            "dosbox_no_such_program",
            "dosbox",
            {},
            {"--program", "NONE.COM"},
            "dosbox-run: DOS did not run NONE.COM: COMMAND.COM finds no such file in A:\\"}),
    [](const auto &info) { return info.param.name; });

} // namespace
