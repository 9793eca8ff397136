// The PC that the installer leaves starts: after INSTALL.COM has run on a real DOS kernel
// (tools/dos-run), drive C (tools/system-disk: our master boot record and, for FreeDOS, our boot
// sector; for MS-DOS 4.00 its own SYS) is booted as the PC boots at its next start, with no
// floppy and the CONFIG.SYS that the installer left (tools/boot-drive-c). The driver's INIT line is
// on the screen right after what the kernel itself shows, then SHARE's (FreeDOS: the stand-in's
// line; MS-DOS: SHARE answers its installation check), and DOS waits at its prompt.
#include <gtest/gtest.h>

#include <sstream>

#include "harness.h"

namespace {

struct boot_row {
    const char *name;
    const char *kernel;
    const char *dos_version; // what DOS reports to the installer (FreeDOS's own 7.10 has no driver)
    const char *config;      // CONFIG.SYS before the first run; nullptr: none
    int runs;                // installations, one after the other
};

void PrintTo(const boot_row &r, std::ostream *out) {
    *out << r.name;
}

const char USER_CONFIG[] = "FILES=30\r\nBUFFERS=15\r\nDEVICE=C:\\RUV\\QZ5M080B.SYS\r\nBREAK=ON\r\n";

const boot_row ROWS[] = {
    {"freedos_new_config_sys", "freedos", "5.0", nullptr, 1},
    {"freedos_rewritten_config_sys", "freedos", "5.0", USER_CONFIG, 1},
    {"freedos_reinstall", "freedos", "5.0", USER_CONFIG, 2},
    {"msdos_new_config_sys", "msdos", "4.0", nullptr, 1},
    {"msdos_rewritten_config_sys", "msdos", "4.0", USER_CONFIG, 1},
    {"msdos_reinstall", "msdos", "4.0", USER_CONFIG, 2},
};

// Drive C that boots the kernel, with the files of the folder "from".
std::string make_system_disk(const temp_dir &dir, const std::string &kernel) {
    std::string disk = dir / "c.img";
    run_result made = run_program({source_dir() + "/tools/system-disk", "--kernel", kernel, "--out",
                                   disk, "--from", dir / "from", "--build", build_dir()},
                                  dir.path());
    if (made.status != 0) throw std::runtime_error("system-disk failed: " + made.err);
    return disk;
}

// A line that a DOS program prints through INT 21h 09h: from `start` in its file to the "\r\n$"
// that ends it.
std::string dollar_line(const std::string &program, const std::string &start) {
    std::string bytes = read_file(program);
    size_t at = bytes.find(start), end = bytes.find("\r\n$", at);
    if (at == std::string::npos || end == std::string::npos)
        throw std::runtime_error(program + " holds no line that begins \"" + start + "\"");
    return bytes.substr(at, end - at);
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string> &rows) {
    std::string text;
    for (const std::string &r : rows)
        text += r + "\n";
    return text;
}

// The rows after the kernel's own lines, to the last row that is not blank. FreeDOS ends its
// banner with the drive assignment ("C: HD1, Pri[ 1], ..."); MS-DOS shows nothing after the
// BIOS's "Booting from Hard Disk...".
std::vector<std::string> after_the_kernel(const std::vector<std::string> &screen,
                                          const std::string &kernel) {
    std::string anchor = kernel == "freedos" ? "C: HD1," : "Booting from Hard Disk...";
    size_t from = screen.size(), to = 0;
    for (size_t i = 0; i < screen.size(); i++) {
        if (screen[i].rfind(anchor, 0) == 0) from = i + 1;
        if (!screen[i].empty()) to = i + 1;
    }
    if (from >= to) return {};
    return std::vector<std::string>(screen.begin() + (long)from, screen.begin() + (long)to);
}

class boot_after_install : public testing::TestWithParam<boot_row> {};

TEST_P(boot_after_install, shows_the_driver_line_loads_share_and_reaches_the_prompt) {
    const boot_row &row = GetParam();
    temp_dir dir;
    make_dir(dir / "from");
    if (row.config) write_file(dir / "from/CONFIG.SYS", row.config);
    std::string disk = make_system_disk(dir, row.kernel);
    for (int run = 1; run <= row.runs; run++) {
        run_result installed =
            run_program({source_dir() + "/tools/dos-run", "--kernel", row.kernel, "--c-image", disk,
                         "--keep-c", disk, "--dist", build_dir() + "/ruvdisk.img", "--dos-version",
                         row.dos_version, "--out", dir / "out.txt", "--build", build_dir()},
                        dir.path());
        ASSERT_EQ(installed.status, 0) << installed.err;
        ASSERT_EQ(lines_of(installed.out).back(), "0")
            << "run " << run << ": " << read_file(dir / "out.txt");
    }

    run_result boot = run_program({source_dir() + "/tools/boot-drive-c", disk}, dir.path());
    ASSERT_LE(boot.status, 1) << boot.err;
    std::vector<std::string> out = lines_of(boot.out);
    ASSERT_GE(out.size(), 4u) << boot.out;
    EXPECT_EQ(out[0], "ended: a key wait");
    EXPECT_EQ(out[2], "prompt: yes");
    std::vector<std::string> screen(out.begin() + 4, out.end());

    std::string driver_line = dollar_line(build_dir() + "/dist/QZ5M120A.SYS", "QZ5M120A.SYS: ");
    std::vector<std::string> expected;
    if (std::string(row.kernel) == "freedos") {
        EXPECT_EQ(out[1], "share: absent"); // the stand-in stays not resident
        expected = {driver_line, dollar_line(build_dir() + "/FDSHARE.COM", "SHARE "),
                    "",          "FreeCom version 0.82 pl 3 XMS_Swap [Dec 10 2003 06:49:21]",
                    "",          "C:\\>"};
    } else {
        EXPECT_EQ(out[1], "share: resident");
        expected = {driver_line, "C>"};
    }
    EXPECT_EQ(joined(expected), joined(after_the_kernel(screen, row.kernel))) << "the screen:\n"
                                                                              << joined(screen);
}

// The judge sees a PC that does not start: a driver whose strategy and interrupt routines are a
// bare RETF (no "done", no end address) stops DOS before its shell.
class boot_of_drive_c : public testing::TestWithParam<const char *> {};

TEST_P(boot_of_drive_c, a_driver_that_answers_nothing_stops_the_pc_short_of_the_prompt) {
    temp_dir dir;
    make_dir(dir / "from");
    write_file(dir / "from/CONFIG.SYS", "DEVICE=C:\\HANG.SYS\r\n");
    // Header: no next driver, a character device, both routines at offset 18: RETF.
    write_file(dir / "from/HANG.SYS", std::string("\xFF\xFF\xFF\xFF\x00\x80\x12\x00\x12\x00"
                                                  "HANG    \xCB",
                                                  19));
    std::string disk = make_system_disk(dir, GetParam());
    run_result boot = run_program({source_dir() + "/tools/boot-drive-c", disk}, dir.path());
    EXPECT_EQ(boot.status, 1) << boot.err;
    std::vector<std::string> out = lines_of(boot.out);
    ASSERT_GE(out.size(), 4u) << boot.out;
    EXPECT_EQ(out[0], "ended: the PC stood still for 5 s");
    EXPECT_EQ(out[2], "prompt: no");
}

INSTANTIATE_TEST_SUITE_P(, boot_of_drive_c, testing::Values("freedos", "msdos"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

std::string row_name(const testing::TestParamInfo<boot_row> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(, boot_after_install, testing::ValuesIn(ROWS), row_name);

} // namespace
