// build/power-cut's judgement on a small FAT volume made with mkfs.fat and mtools and a write log
// put together here in the form QEMU's blklogwrites writes (no emulator): where a cut leaves
// CONFIG.SYS emptied or deleted with no other whole copy, the configuration is not whole at
// exactly those cut points; a run that never touches CONFIG.SYS keeps it whole throughout; a
// log that is cut short or writes beyond the disk is refused in one line. The boots go through
// fake boot tools, scripts written here: a PC that stops at "Invalid Opcode" fails its cut
// points, a tool that cannot start stops the judgement, --boot every boots each distinct state
// and --boot kinds one of each kind; a folder whose entries point back at itself is read once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "harness.h"
#include "judge_fixture.h"

namespace {

using namespace judge_fixture;

// A boot tool of the judge's kind (tools/boot-drive-c IMAGE --timeout S): a script that notes the
// digest of every image it is given in `booted` and answers as a PC that reaches the prompt, or
// one that stops at "Invalid Opcode".
std::string fake_boot_tool(const temp_dir &dir, bool prompt) {
    std::string path = dir / (prompt ? "boot-to-prompt" : "boot-to-invalid-opcode");
    std::string screen = prompt ? "C:\\>" : "Invalid Opcode at 0000 0000 0000 0000 0000";
    write_file(path, "#!/bin/sh\n"
                     "md5sum \"$1\" | cut -c1-32 >>'" +
                         dir / "booted" +
                         "'\n"
                         "echo 'ended: a key wait'\necho 'share: absent'\n"
                         "echo 'prompt: " +
                         (prompt ? "yes" : "no") + "'\necho 'screen:'\necho '" + screen +
                         "'\nexit " + (prompt ? "0" : "1") + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

// How a run makes CONFIG.SYS go away for a while: its entry's size 0, as DOS leaves a file it
// has opened for writing, or the entry deleted (E5h), as a delete before a rename leaves it.
struct config_gone {
    const char *name;
    size_t at;   // the byte of the entry that changes
    size_t size; // how many
    char value;
};

class power_cut_judge_config : public testing::TestWithParam<config_gone> {};

TEST_P(power_cut_judge_config, config_sys_gone_is_not_whole_until_the_new_one_is_written) {
    const config_gone &c = GetParam();
    temp_dir dir;
    std::string base = volume_with(dir, "base.img", OLD_CONFIG, "driver");
    std::string after = volume_with(dir, "after.img", NEW_CONFIG, "driver");
    std::string before_bytes = read_file(base), after_bytes = read_file(after);
    std::vector<std::pair<uint64_t, std::string>> sectors =
        changed_sectors(before_bytes, after_bytes);
    // The root directory's sector, the one that holds CONFIG.SYS's entry, goes last; first, that
    // entry as the case leaves it.
    size_t entry_at = before_bytes.find("CONFIG  SYS");
    ASSERT_NE(entry_at, std::string::npos);
    uint64_t dir_sector = entry_at / SECTOR;
    std::string gone = before_bytes.substr(dir_sector * SECTOR, SECTOR);
    gone.replace(entry_at % SECTOR + c.at, c.size, std::string(c.size, c.value));
    std::string log(SECTOR, '\0');
    log += entry(dir_sector, gone);
    size_t writes = 1;
    for (const auto &[sector, data] : sectors)
        if (sector != dir_sector) log += entry(sector, data), writes++;
    log += entry(dir_sector, after_bytes.substr(dir_sector * SECTOR, SECTOR));
    writes++;
    write_file(dir / "writes.log", log);

    run_result r = judge(base, dir / "writes.log");
    EXPECT_EQ(r.status, 1) << r.err;
    // Cut points 1 to writes - 1: CONFIG.SYS gone, nowhere else whole; 0 and the last: whole.
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: not-whole=" + std::to_string(writes - 1))
        << r.out;
    EXPECT_NE(line_starting(r.out, "k=0 ").find("CONFIG.SYS old"), std::string::npos) << r.out;
    EXPECT_NE(line_starting(r.out, "k=1 ").find(std::string("CONFIG.SYS ") + c.name),
              std::string::npos)
        << r.out;
    EXPECT_NE(line_starting(r.out, "k=1 ").find("NOT WHOLE"), std::string::npos) << r.out;
    std::string last = line_starting(r.out, "k=" + std::to_string(writes) + " ");
    EXPECT_NE(last.find("CONFIG.SYS new"), std::string::npos) << r.out;
    EXPECT_NE(last.find("configuration whole"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(, power_cut_judge_config,
                         testing::Values(config_gone{"empty", 28, 4, '\0'},
                                         config_gone{"absent", 0, 1, '\xE5'}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(power_cut_judge, a_run_that_leaves_config_sys_alone_keeps_it_whole_at_every_cut) {
    temp_dir dir;
    std::string base = volume_with(dir, "base.img", OLD_CONFIG, "old driver");
    std::string after = volume_with(dir, "after.img", OLD_CONFIG, "new driver");
    write_file(dir / "writes.log", log_from(base, after));
    run_result r = judge(base, dir / "writes.log");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: none");
}

TEST(power_cut_judge, a_pc_that_stops_at_invalid_opcode_fails_every_cut_point_it_stands_for) {
    temp_dir dir;
    note_run run = note_rewritten(dir);
    run_result r =
        judge(run.base, run.log, {"--boot", "every", "--boot-tool", fake_boot_tool(dir, false)});
    EXPECT_EQ(r.status, 1) << r.err << r.out;
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: no-prompt=5") << r.out;
    EXPECT_NE(line_starting(r.out, "k=3 ").find("boot: no DOS prompt: Invalid Opcode"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, "which does not reach a DOS prompt:\nInvalid Opcode"), 5) << r.out;
    EXPECT_NE(line_starting(r.out, "row:").find("| 5 (k=0-4): the screen ends in \"Invalid Opcode"),
              std::string::npos)
        << r.out;
}

// --boot every boots each distinct state once, --boot kinds the first of each kind only.
struct boot_choice {
    const char *boot;
    size_t boots;
};

class power_cut_boots : public testing::TestWithParam<boot_choice> {};

TEST_P(power_cut_boots, each_state_or_each_kind_once) {
    temp_dir dir;
    note_run run = note_rewritten(dir);
    run_result r = judge(run.base, run.log,
                         {"--boot", GetParam().boot, "--boot-tool", fake_boot_tool(dir, true)});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    std::istringstream booted(read_file(dir / "booted"));
    std::vector<std::string> digests;
    for (std::string line; std::getline(booted, line);)
        digests.push_back(line);
    EXPECT_EQ(digests.size(), GetParam().boots);
    EXPECT_EQ(std::set<std::string>(digests.begin(), digests.end()).size(), GetParam().boots);
    EXPECT_NE(line_starting(r.out, "row:")
                  .find("| 5 (" + std::to_string(GetParam().boots) + " booted) | 0 |"),
              std::string::npos)
        << r.out;
    EXPECT_NE(line_starting(r.out, "k=4 ").find("boot: DOS prompt"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(, power_cut_boots,
                         testing::Values(boot_choice{"every", 5}, boot_choice{"kinds", 1}),
                         [](const auto &info) { return std::string(info.param.boot); });

// A boot tool that cannot be started, or that ends by a signal, stops the judgement: no cut
// point is taken for a boot to the prompt.
struct broken_boot {
    const char *name;
    const char *script; // "" for no such file
    bool executable;
};

class power_cut_boot_fails : public testing::TestWithParam<broken_boot> {};

TEST_P(power_cut_boot_fails, the_judgement_stops_in_one_line) {
    const broken_boot &c = GetParam();
    temp_dir dir;
    note_run run = note_rewritten(dir);
    std::string tool = dir / "boot-tool";
    if (*c.script) write_file(tool, c.script);
    if (c.executable) chmod(tool.c_str(), 0755);
    run_result r = judge(run.base, run.log, {"--boot", "every", "--boot-tool", tool});
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("power-cut: the boot did not run (" + tool), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    , power_cut_boot_fails,
    testing::Values(broken_boot{"no_such_file", "", false},
                    broken_boot{"not_executable", "#!/bin/sh\nexit 0\n", false},
                    broken_boot{"no_interpreter", "#!/no/such/shell\nexit 0\n", true},
                    broken_boot{"ended_by_a_signal", "#!/bin/sh\nkill -9 $$\n", true}),
    [](const auto &info) { return std::string(info.param.name); });

// The 32-byte entry of `name11` in the volume (its first, the one in its parent folder).
size_t entry_of(const std::string &volume, const std::string &name11) {
    size_t at = volume.find(name11);
    if (at == std::string::npos || at % 32) throw std::runtime_error("no entry " + name11);
    return at;
}

void set_first_cluster(std::string &volume, size_t entry_at, uint16_t cluster) {
    volume[entry_at + 26] = (char)(cluster & 0xFF);
    volume[entry_at + 27] = (char)(cluster >> 8);
}

// Folders whose entries point back at the folder that holds them, or at the root: a reader that
// followed them would read the same folders again without end (two such entries a folder: 2^n
// reads at depth n). The judge reads each folder once and finishes.
struct folder_loop {
    const char *name;
    bool to_root; // the entries point at the root (cluster 0), else at C:\RUV itself
};

class power_cut_folder_loop : public testing::TestWithParam<folder_loop> {};

TEST_P(power_cut_folder_loop, is_read_once_and_the_judgement_ends) {
    temp_dir dir;
    std::string images[2];
    const char *names[2] = {"base.img", "after.img"};
    for (int i = 0; i < 2; i++) {
        images[i] = volume_with(dir, names[i], OLD_CONFIG, i ? "new driver" : "old driver");
        tool({"mmd", "-i", images[i], "::RUV/LOOP1"});
        tool({"mmd", "-i", images[i], "::RUV/LOOP2"});
        std::string volume = read_file(images[i]);
        size_t ruv = entry_of(volume, "RUV        \x10");
        uint16_t ruv_cluster =
            (uint16_t)((uint8_t)volume[ruv + 26] | (uint8_t)volume[ruv + 27] << 8);
        for (const char *loop : {"LOOP1      \x10", "LOOP2      \x10"})
            set_first_cluster(volume, entry_of(volume, loop), GetParam().to_root ? 0 : ruv_cluster);
        write_file(images[i], volume);
    }
    write_file(dir / "writes.log", log_from(images[0], images[1]));
    run_result r = judge(images[0], dir / "writes.log");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(line_starting(r.out, "failed:"), "failed: none") << r.out;
    EXPECT_NE(line_starting(r.out, "k=0 ").find("driver whole"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(, power_cut_folder_loop,
                         testing::Values(folder_loop{"to_itself", false},
                                         folder_loop{"to_the_root", true}),
                         [](const auto &info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(
    , power_cut_refuses,
    testing::Values(bad_log{"cut_short", 10, SECTOR, 2, "the log ends inside the data of write 1"},
                    // 4096 KB: sectors 0 to 8191.
                    bad_log{"beyond_the_disk", 8191, 2 * SECTOR, 2, "write 1 lies beyond the disk"},
                    bad_log{"not_whole_sectors", 10, 100, 1,
                            "not a whole number of 512-byte sectors"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
