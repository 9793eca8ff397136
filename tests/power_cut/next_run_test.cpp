// build/power-cut's judgement of the installer run again on each cut state (--again), shown
// right and wrong outcomes through a fake again tool, a script written here that leaves drive
// C as the case says and prints the case's output and status: a run that leaves what one
// installation leaves, or stops for CHKDSK /F with drive C as it was, passes; one that says it
// completed over other bytes, a leftover, a ~TMP.SYS of neither first pass, that stops for
// CHKDSK /F after writing, that fails otherwise, that loses or doubles the user's lines or leaves
// something new for fsck.fat fails, and the row says how. --again every runs each distinct
// state, kinds one of each kind; an again tool that does not run stops the judgement.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "harness.h"
#include "installer_texts.h"
#include "judge_fixture.h"

namespace {

using namespace judge_fixture;

// The first pass's result: the new configuration without the SHARE line it puts in front.
const std::string FIRST_PASS = "FILES=30\r\nBUFFERS=15\r\ndevice=c:\\ruv\\qz5m120A.sys\r\n";
const std::string COMPLETED = installer_texts::dos(TEXT_TITLE TEXT_UNDERLINE TEXT_COMPLETED);
const std::string ERROR_OF_DRIVE_C = installer_texts::dos(ERROR_LINE(TEXT_WRITE_OUTFILE_ON_C));
const std::string CHKDSK_LINE =
    installer_texts::dos(TEXT_ERROR + installer_texts::damaged("c:\\ruv") + "\n");

// The fake again tool: PLAN IMAGE [--record-writes LOG]. It notes the digest of each image it
// is given in PLAN/runs, leaves PLAN/leaves.img on it when there is one (else the image as it
// was), and prints PLAN/output.txt, the output and the status. Asked to record its writes, it
// gives PLAN/writes.log as its log (none: an empty one, as QEMU leaves it when nothing is
// written); not asked (a third run), it prints PLAN/third-output.txt when there is one.
std::string fake_again_tool(const temp_dir &dir) {
    std::string path = dir / "fake-again";
    write_file(
        path,
        "#!/bin/sh\n"
        "md5sum <\"$2\" | cut -c1-32 >>\"$1/runs\"\n"
        "if [ -f \"$1/leaves.img\" ]; then cp \"$1/leaves.img\" \"$2\" || exit 3; fi\n"
        "if [ \"$3\" = --record-writes ]; then\n"
        "    if [ -f \"$1/writes.log\" ]; then cp \"$1/writes.log\" \"$4\"; else : >\"$4\"; fi\n"
        "elif [ -f \"$1/third-output.txt\" ]; then\n"
        "    exec cat \"$1/third-output.txt\"\n"
        "fi\n"
        "cat \"$1/output.txt\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

struct first_run {
    std::string base, after, log;
};

// An installation over a CONFIG.SYS of two lines and an older driver, as the installer makes it:
// the new CONFIG.SYS written into free clusters and then given the name, ~TMP.SYS written, the
// driver rewritten. Its log writes the changed sectors from the last to the first: data, FAT,
// directories, so that the root directory's sector, which makes the new CONFIG.SYS the one,
// comes last.
first_run installation(const temp_dir &dir) {
    first_run run;
    run.base = volume_with(dir, "base.img", OLD_CONFIG, "old driver");
    run.after = dir / "after.img";
    copy_file(run.base, run.after);
    write_file(dir / "new", NEW_CONFIG);
    write_file(dir / "first-pass", FIRST_PASS);
    tool({"mcopy", "-i", run.after, dir / "new", "::~CFGNEW.SYS"});
    tool({"mdel", "-i", run.after, "::CONFIG.SYS"});
    tool({"mren", "-i", run.after, "::~CFGNEW.SYS", "::CONFIG.SYS"});
    tool({"mcopy", "-i", run.after, dir / "first-pass", "::~TMP.SYS"});
    // The driver's bytes in place, its entry (and so its folder's sector) as it was.
    std::string volume = read_file(run.after);
    volume.replace(volume.find("old driver"), 10, "new driver");
    write_file(run.after, volume);
    std::vector<std::pair<uint64_t, std::string>> sectors =
        changed_sectors(read_file(run.base), read_file(run.after));
    std::string log(SECTOR, '\0');
    for (auto at = sectors.rbegin(); at != sectors.rend(); ++at)
        log += entry(at->first, at->second);
    run.log = dir / "writes.log";
    write_file(run.log, log);
    return run;
}

// Sets a cluster's entry in both FATs of a FAT16 volume.
void set_fat16_entry(std::string &volume, uint32_t cluster, uint16_t value) {
    uint32_t sector = (uint8_t)volume[11] | (uint8_t)volume[12] << 8;
    uint32_t reserved = (uint8_t)volume[14] | (uint8_t)volume[15] << 8;
    uint32_t fat_sectors = (uint8_t)volume[22] | (uint8_t)volume[23] << 8;
    for (uint32_t fat = 0; fat < (uint8_t)volume[16]; fat++) {
        size_t at = (reserved + fat * fat_sectors) * sector + cluster * 2;
        volume[at] = (char)(value & 0xFF);
        volume[at + 1] = (char)(value >> 8);
    }
}

struct again_case {
    const char *name;
    bool writes;                                              // leaves the installation
    std::vector<std::pair<std::string, std::string>> changed; // then these files (path, bytes)
    bool lost_cluster;                                        // and a cluster that no file has
    std::string output;
    int status;
    const char *row_says; // in the runs again's row
    const char *failed;   // the judges that fail, "none"
};

class power_cut_again : public testing::TestWithParam<again_case> {};

TEST_P(power_cut_again, is_judged_by_what_it_leaves_and_says) {
    const again_case &c = GetParam();
    temp_dir dir;
    first_run run = installation(dir);
    make_dir(dir / "plan");
    if (c.writes) {
        std::string leaves = dir / "plan/leaves.img";
        copy_file(run.after, leaves);
        for (const auto &[path, bytes] : c.changed) {
            write_file(dir / "changed", bytes);
            tool({"mcopy", "-o", "-i", leaves, dir / "changed", "::" + path});
        }
        if (c.lost_cluster) {
            std::string volume = read_file(leaves);
            set_fat16_entry(volume, 4000, 0xFFFF);
            write_file(leaves, volume);
        }
    }
    write_file(dir / "plan/output.txt", c.output + std::to_string(c.status) + "\n");
    run_result r = judge(run.base, run.log,
                         {"--boot", "none", "--again", "every", "--again-tool",
                          fake_again_tool(dir), "--again-arg", dir / "plan"});
    std::string row = line_starting(r.out, "again-row:");
    EXPECT_NE(row.find(c.row_says), std::string::npos) << row << "\n" << r.err;
    EXPECT_EQ(line_starting(r.out, "failed:").substr(0, 8 + strlen(c.failed)),
              std::string("failed: ") + c.failed)
        << r.out;
    EXPECT_EQ(r.status, std::string(c.failed) == "none" ? 0 : 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    , power_cut_again,
    testing::Values(
        again_case{"installs",
                   true,
                   {},
                   false,
                   COMPLETED,
                   0,
                   "run) | 7 (k=0-6) | 0 | 0 | 0 | 0 |",
                   "none"},
        again_case{"stops_for_chkdsk_before_it_writes",
                   false,
                   {},
                   false,
                   CHKDSK_LINE,
                   1,
                   "run) | 0 | 7 (k=0-6) | 0 | 0 | 0 |",
                   "none"},
        again_case{"completes_over_other_bytes",
                   true,
                   {{"CONFIG.SYS", NEW_CONFIG + "REM\r\n"}},
                   false,
                   COMPLETED,
                   0,
                   "7 (k=0-6): completed, but CONFIG.SYS differs (81 bytes, one installation's 76)",
                   "again-wrong=7"},
        again_case{"leaves_a_copy_under_its_other_name",
                   true,
                   {{"RUV/QZ5M120A.NEW", "new driver"}},
                   false,
                   COMPLETED,
                   0,
                   "completed, but RUV\\QZ5M120A.NEW is there (one installation leaves none)",
                   "again-wrong=7"},
        again_case{"leaves_a_first_pass_of_neither_configuration",
                   true,
                   {{"~TMP.SYS", "FILES=30\r\n"}},
                   false,
                   COMPLETED,
                   0,
                   "completed, but ~TMP.SYS holds neither first pass",
                   "again-wrong=7"},
        again_case{"stops_for_chkdsk_after_it_wrote",
                   true,
                   {},
                   false,
                   CHKDSK_LINE,
                   1,
                   "stopped for CHKDSK /F, but drive C changed: CONFIG.SYS differs",
                   "again-wrong="},
        again_case{"fails_otherwise",
                   false,
                   {},
                   false,
                   ERROR_OF_DRIVE_C,
                   1,
                   "7 (k=0-6): status 1: Can't write outfile on drive C:",
                   "again-wrong=7"},
        again_case{"asks_for_chkdsk_among_other_errors",
                   false,
                   {},
                   false,
                   ERROR_OF_DRIVE_C + CHKDSK_LINE,
                   1,
                   "7 (k=0-6): status 1: Can't write outfile",
                   "again-wrong=7"},
        again_case{"says_an_error_and_status_0",
                   true,
                   {},
                   false,
                   COMPLETED + CHKDSK_LINE,
                   0,
                   "7 (k=0-6): status 0: c:\\ruv is damaged: run CHKDSK /F",
                   "again-wrong=7"},
        again_case{"doubles_the_users_lines",
                   true,
                   {{"NOTES.TXT", OLD_CONFIG + OLD_CONFIG}},
                   false,
                   COMPLETED,
                   0,
                   "| 7 (k=0-6): doubled |",
                   "again-wrong=7 lines=7"},
        again_case{"loses_the_users_lines",
                   true,
                   {{"CONFIG.SYS", "device=c:\\ruv\\qz5m120A.sys\r\n"},
                    {"~TMP.SYS", "device=c:\\ruv\\qz5m120A.sys\r\n"}},
                   false,
                   COMPLETED,
                   0,
                   "| 7 (k=0-6): lost |",
                   "again-wrong=7 lines=7"},
        again_case{"leaves_a_lost_cluster",
                   true,
                   {},
                   true,
                   COMPLETED,
                   0,
                   "| 7 (k=0-6) | 0 | 0 | 0 | 7: 7 (k=0-6) lost clusters |",
                   "fsck-new=7"}),
    [](const auto &info) { return std::string(info.param.name); });

// --double: the run again (here one, on the state before the first run: NOTE.TXT rewritten is
// one kind, --again kinds) recorded and cut, at every distinct state of its writes or at its
// quarters, and a third run made on each; a third run that ends wrong is counted; a run again
// that writes nothing is not cut.
struct double_case {
    const char *name;
    const char *cut;      // --double
    bool writes;          // the run again writes (the first run's writes again)
    bool third_wrong;     // the third runs fail otherwise
    const char *row_says; // in the runs again's row
};

class power_cut_double : public testing::TestWithParam<double_case> {};

TEST_P(power_cut_double, cuts_the_run_again_and_judges_the_third_run) {
    const double_case &c = GetParam();
    temp_dir dir;
    note_run run = note_rewritten(dir);
    make_dir(dir / "plan");
    if (c.writes) {
        copy_file(dir / "after.img", dir / "plan/leaves.img");
        copy_file(run.log, dir / "plan/writes.log");
    }
    write_file(dir / "plan/output.txt", (c.writes ? COMPLETED + "0" : CHKDSK_LINE + "1") + "\n");
    if (c.third_wrong) write_file(dir / "plan/third-output.txt", ERROR_OF_DRIVE_C + "1\n");
    run_result r = judge(run.base, run.log,
                         {"--boot", "none", "--again", "kinds", "--double", c.cut, "--again-tool",
                          fake_again_tool(dir), "--again-arg", dir / "plan"});
    EXPECT_NE(line_starting(r.out, "again-row:").find(c.row_says), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.status, c.third_wrong ? 1 : 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    , power_cut_double,
    testing::Values(
        // The run's 4 writes, each a state of its own; its quarters 1, 2 and 3.
        double_case{"every_state", "every", true, false,
                    "| 4 third runs (4 states not judged before) after 1 runs cut: 0 wrong |"},
        double_case{"quarters", "quarters", true, false,
                    "| 3 third runs (3 states not judged before) after 1 runs cut: 0 wrong |"},
        double_case{"third_run_wrong", "every", true, true,
                    "| 4 third runs (4 states not judged before) after 1 runs cut: 4 wrong, after "
                    "the runs again of 5 (k=0-4) |"},
        double_case{"nothing_written", "every", false, false,
                    "| 0 third runs (0 states not judged before) after 0 runs cut: 0 wrong |"}),
    [](const auto &info) { return std::string(info.param.name); });

// --again every runs each distinct state once, --again kinds the first of each kind only.
struct again_choice {
    const char *again;
    size_t runs;
};

class power_cut_again_runs : public testing::TestWithParam<again_choice> {};

TEST_P(power_cut_again_runs, each_state_or_each_kind_once) {
    temp_dir dir;
    note_run run = note_rewritten(dir);
    make_dir(dir / "plan");
    write_file(dir / "plan/output.txt", CHKDSK_LINE + "1\n");
    run_result r = judge(run.base, run.log,
                         {"--boot", "none", "--again", GetParam().again, "--again-tool",
                          fake_again_tool(dir), "--again-arg", dir / "plan"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    std::istringstream runs(read_file(dir / "plan/runs"));
    std::set<std::string> digests;
    size_t count = 0;
    for (std::string line; std::getline(runs, line); count++)
        digests.insert(line);
    EXPECT_EQ(count, GetParam().runs);
    EXPECT_EQ(digests.size(), GetParam().runs);
    EXPECT_NE(line_starting(r.out, "again-row:")
                  .find("| 5 (" + std::to_string(GetParam().runs) + " run) | 0 | 5 (k=0-4) |"),
              std::string::npos)
        << r.out;
    EXPECT_NE(line_starting(r.out, "k=4 ").find("again: stopped for CHKDSK /F"), std::string::npos)
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(, power_cut_again_runs,
                         testing::Values(again_choice{"every", 5}, again_choice{"kinds", 1}),
                         [](const auto &info) { return std::string(info.param.again); });

// An again tool that cannot be started, fails, or prints no status stops the judgement.
struct broken_again {
    const char *name;
    const char *script; // "" for no such file
};

class power_cut_again_fails : public testing::TestWithParam<broken_again> {};

TEST_P(power_cut_again_fails, the_judgement_stops_in_one_line) {
    temp_dir dir;
    note_run run = note_rewritten(dir);
    std::string tool = dir / "again-tool";
    if (*GetParam().script) {
        write_file(tool, GetParam().script);
        chmod(tool.c_str(), 0755);
    }
    run_result r =
        judge(run.base, run.log, {"--boot", "none", "--again", "every", "--again-tool", tool});
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("power-cut: the run again did not run (" + tool), std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    , power_cut_again_fails,
    testing::Values(broken_again{"no_such_file", ""},
                    broken_again{"fails", "#!/bin/sh\necho 0\necho 'no kernel' >&2\nexit 3\n"},
                    broken_again{"prints_no_status", "#!/bin/sh\necho Completed\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
