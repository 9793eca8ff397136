// The emulator runners themselves, tools/dos-run (MS-DOS 4.00, FreeDOS) and tools/dosbox-run: what
// --check says, a floppy image known by its content whatever its name, the same default DOS
// version, drive C kept as an image and booted again with CHKDSK as its judge, and interrupts that
// end the emulator and leave no scratch folder. Each case names the runner it runs ("msdos",
// "freedos", "dosbox"), which gives its label; cases that start no emulator have no label.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "harness.h"
#include "installer_texts.h"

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

} // namespace
