// build/power-cut's judgement on a small FAT volume made with mkfs.fat and mtools and a write log
// put together here in the form QEMU's blklogwrites writes (no emulator, --boot none): where a
// cut leaves CONFIG.SYS emptied with no other whole copy, the configuration is not whole at
// exactly those cut points; a run that never touches CONFIG.SYS keeps it whole throughout; a
// log that is cut short or writes beyond the disk is refused in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "harness.h"

namespace {

const size_t SECTOR = 512;
const std::string OLD_CONFIG = "FILES=30\r\nBUFFERS=15\r\n";
const std::string NEW_CONFIG = "install=c:\\dos\\share.exe\r\nFILES=30\r\nBUFFERS=15\r\n"
                               "device=c:\\ruv\\qz5m120A.sys\r\n";

void tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "MTOOLS_SKIP_CHECK=1"});
    run_result r = run_program(argv, "/");
    if (r.status != 0) throw std::runtime_error(argv[2] + " failed: " + r.err);
}

// A FAT16 volume of 2 KB clusters, at offset 0 of its image, with CONFIG.SYS and the driver.
std::string volume_with(const temp_dir &dir, const std::string &name, const std::string &config,
                        const std::string &driver) {
    std::string image = dir / name;
    tool({"mkfs.fat", "-F", "16", "-s", "4", "-C", image, "16384"});
    write_file(dir / "config", config);
    write_file(dir / "driver", driver);
    tool({"mcopy", "-i", image, dir / "config", "::CONFIG.SYS"});
    tool({"mmd", "-i", image, "::RUV"});
    tool({"mcopy", "-i", image, dir / "driver", "::RUV/QZ5M120A.SYS"});
    return image;
}

std::string word64(uint64_t v) {
    std::string bytes;
    for (int i = 0; i < 8; i++)
        bytes += (char)(v >> (8 * i) & 0xFF);
    return bytes;
}

// One entry of the log: a header sector (sector, count, flags, data length) and the data.
std::string entry(uint64_t sector, const std::string &data) {
    std::string header = word64(sector) + word64(data.size() / SECTOR) + word64(0) + word64(0);
    return header + std::string(SECTOR - header.size(), '\0') + data;
}

// The sectors in which `after` differs from `before`, one write each, in sector order.
std::vector<std::pair<uint64_t, std::string>> changed_sectors(const std::string &before,
                                                              const std::string &after) {
    std::vector<std::pair<uint64_t, std::string>> sectors;
    for (size_t at = 0; at < after.size(); at += SECTOR)
        if (before.compare(at, SECTOR, after, at, SECTOR) != 0)
            sectors.push_back({at / SECTOR, after.substr(at, SECTOR)});
    return sectors;
}

run_result judge(const std::string &base, const std::string &log) {
    return run_program({build_dir() + "/power-cut", "--base", base, "--log", log, "--offset", "0",
                        "--boot", "none"},
                       "/");
}

std::string line_starting(const std::string &out, const std::string &start) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

TEST(power_cut_judge, config_sys_emptied_in_place_is_not_whole_until_the_new_one_is_written) {
    temp_dir dir;
    std::string base = volume_with(dir, "base.img", OLD_CONFIG, "driver");
    std::string after = volume_with(dir, "after.img", NEW_CONFIG, "driver");
    std::string before_bytes = read_file(base), after_bytes = read_file(after);
    std::vector<std::pair<uint64_t, std::string>> sectors =
        changed_sectors(before_bytes, after_bytes);
    // The root directory's sector, the one that holds CONFIG.SYS's entry, goes last; first, that
    // entry with its size 0, as DOS leaves a file it has opened for writing.
    size_t entry_at = before_bytes.find("CONFIG  SYS");
    ASSERT_NE(entry_at, std::string::npos);
    uint64_t dir_sector = entry_at / SECTOR;
    std::string emptied = before_bytes.substr(dir_sector * SECTOR, SECTOR);
    emptied.replace(entry_at % SECTOR + 28, 4, std::string(4, '\0'));
    std::string log(SECTOR, '\0');
    log += entry(dir_sector, emptied);
    size_t writes = 1;
    for (const auto &[sector, data] : sectors)
        if (sector != dir_sector) log += entry(sector, data), writes++;
    log += entry(dir_sector, after_bytes.substr(dir_sector * SECTOR, SECTOR));
    writes++;
    write_file(dir / "writes.log", log);

    run_result r = judge(base, dir / "writes.log");
    EXPECT_EQ(r.status, 1) << r.err;
    // Cut points 1 to writes - 1: CONFIG.SYS empty, nowhere else whole; 0 and the last: whole.
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: not-whole=" + std::to_string(writes - 1))
        << r.out;
    EXPECT_NE(line_starting(r.out, "k=0 ").find("CONFIG.SYS old"), std::string::npos) << r.out;
    EXPECT_NE(line_starting(r.out, "k=1 ").find("CONFIG.SYS empty"), std::string::npos) << r.out;
    EXPECT_NE(line_starting(r.out, "k=1 ").find("NOT WHOLE"), std::string::npos) << r.out;
    std::string last = line_starting(r.out, "k=" + std::to_string(writes) + " ");
    EXPECT_NE(last.find("CONFIG.SYS new"), std::string::npos) << r.out;
    EXPECT_NE(last.find("configuration whole"), std::string::npos) << r.out;
}

TEST(power_cut_judge, a_run_that_leaves_config_sys_alone_keeps_it_whole_at_every_cut) {
    temp_dir dir;
    std::string base = volume_with(dir, "base.img", OLD_CONFIG, "old driver");
    std::string after = volume_with(dir, "after.img", OLD_CONFIG, "new driver");
    std::string log(SECTOR, '\0');
    for (const auto &[sector, data] : changed_sectors(read_file(base), read_file(after)))
        log += entry(sector, data);
    write_file(dir / "writes.log", log);
    run_result r = judge(base, dir / "writes.log");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: none");
}

struct bad_log {
    const char *name;
    uint64_t sector;   // of the one write
    size_t data_bytes; // its data in the log
    size_t count;      // the sectors its header says
    const char *says;
};

class power_cut_refuses : public testing::TestWithParam<bad_log> {};

TEST_P(power_cut_refuses, a_log_it_cannot_take_in_one_line) {
    const bad_log &c = GetParam();
    temp_dir dir;
    std::string base = volume_with(dir, "base.img", OLD_CONFIG, "driver");
    std::string header = word64(c.sector) + word64(c.count) + word64(0) + word64(0);
    write_file(dir / "writes.log", std::string(SECTOR, '\0') + header +
                                       std::string(SECTOR - header.size(), '\0') +
                                       std::string(c.data_bytes, 'x'));
    run_result r = judge(base, dir / "writes.log");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(, power_cut_refuses,
                         testing::Values(bad_log{"cut_short", 10, SECTOR, 2,
                                                 "the log ends inside the data of write 1"},
                                         // 16384 KB: sectors 0 to 32767.
                                         bad_log{"beyond_the_disk", 32767, 2 * SECTOR, 2,
                                                 "write 1 lies beyond the disk"},
                                         bad_log{"not_whole_sectors", 10, 100, 1,
                                                 "not a whole number of 512-byte sectors"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
