// The PC model's drive C as a disk image, call by call, against MS-DOS 4.00 as measured
// (fat_image_cases.h): on plain disks and on the states a power cut leaves, what each call gives
// and which sectors it writes, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "fat_image_cases.h"

namespace {

using namespace fat_image;

class image_calls_on_model : public testing::TestWithParam<image_case> {};

TEST_P(image_calls_on_model, give_and_write_what_ms_dos_does) {
    const image_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "dist");
    write_file(dir / "dist/CALLS.TXT", script_of(c));
    make_disk(dir / "c.img", c.start);
    copy_file(dir / "c.img", dir / "base.img");
    run_result model = run_sim_on_image(dir / "dist", dir / "c.img", dir / "writes.log", {},
                                        build_dir() + "/fat-calls-sim");
    ASSERT_EQ(0, model.status) << model.err;
    std::vector<std::string> answers = answers_of(model.out, c);
    std::vector<std::string> writes = writes_by_call(dir / "base.img", dir / "writes.log");
    writes.resize(c.steps.size() + 1);
    for (size_t i = 0; i < c.steps.size(); i++) {
        const step &s = c.steps[i];
        EXPECT_EQ(s.answer, answers[i]) << s.call;
        EXPECT_EQ(s.writes, writes[i + 1]) << s.call << ": the sectors written";
    }
}

INSTANTIATE_TEST_SUITE_P(, image_calls_on_model, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<image_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

struct fault_setting {
    const char *name;
    std::vector<std::string> args;
};
void PrintTo(const fault_setting &f, std::ostream *out) {
    *out << f.name;
}

// The installer with drive C a folder and with drive C an image of the same files, under the same
// faults, every counted call failed once among them: the same output, status and files.
class installer_on_image : public testing::TestWithParam<fault_setting> {};

TEST_P(installer_on_image, runs_as_on_a_folder) {
    const fault_setting &f = GetParam();
    temp_dir dir;
    make_dir(dir / "from");
    write_file(dir / "from/CONFIG.SYS", CONFIG_SYS_186);
    // The smallest FAT16 disk: the sweep makes many runs.
    make_c_image(dir / "base.img", dir / "from", 17);
    std::string dist = build_dir() + "/dist";
    // The calls of an undisturbed run, for the sweep.
    run_result plain = run_sim_on_image(dist, dir / "base.img", "", {"--trace-calls"});
    long calls = 0;
    for (size_t at = plain.err.find("call "); at != std::string::npos;
         at = plain.err.find("call ", at + 1))
        calls++;
    ASSERT_GT(calls, 40) << plain.err;
    make_c_image(dir / "base.img", dir / "from", 17);
    std::vector<std::vector<std::string>> runs;
    // Each call failed once from the first on drive C (those before read the logo and find the
    // driver on drive A: the folder sweep of tests/faults fails them), a failed write taking one
    // of the three ways in turn.
    static const char *const ways[] = {"disk-fills", "nothing", "part"};
    long first_on_c = 0;
    for (long n = 1; n <= calls && !first_on_c; n++) {
        size_t at = plain.err.find("call " + std::to_string(n) + ": ");
        size_t end = plain.err.find('\n', at);
        if (upper(plain.err.substr(at, end - at)).find("C:\\") != std::string::npos) first_on_c = n;
    }
    ASSERT_GT(first_on_c, 0) << plain.err;
    if (f.args.empty()) {
        for (long n = first_on_c; n <= calls; n++)
            runs.push_back({"--write-fault", ways[n % 3], "--fail-call", std::to_string(n)});
    } else {
        runs.push_back(f.args);
    }
    for (const std::vector<std::string> &args : runs) {
        std::string run = std::to_string(&args - &runs[0]);
        make_dir(dir / ("c" + run));
        write_file(dir / ("c" + run + "/CONFIG.SYS"), CONFIG_SYS_186);
        std::vector<std::string> on_folder = {"--drive-c", dir / ("c" + run)};
        on_folder.insert(on_folder.end(), args.begin(), args.end());
        run_result folder = run_sim(dist, on_folder);
        copy_file(dir / "base.img", dir / ("c" + run + ".img"));
        run_result image = run_sim_on_image(dist, dir / ("c" + run + ".img"), "", args);
        std::string shown;
        for (const std::string &a : args)
            shown += a + " ";
        EXPECT_EQ(folder.status, image.status) << shown;
        EXPECT_EQ(folder.out, image.out) << shown;
        c_image after(dir / ("c" + run + ".img"));
        EXPECT_EQ(read_drive(dir / ("c" + run)), after.files())
            << shown << ": drive C, the folder then the image";
        // No cluster lost or shared, whatever failed; nothing at all written when protected.
        EXPECT_EQ("", after.problems()) << shown;
        if (args == std::vector<std::string>{"--write-protect"})
            EXPECT_TRUE(read_file(dir / ("c" + run + ".img")) == read_file(dir / "base.img"));
        std::remove((dir / ("c" + run + ".img")).c_str()); // the sweep keeps one disk at a time
    }
}

INSTANTIATE_TEST_SUITE_P(
    , installer_on_image,
    testing::Values(fault_setting{"every_call_failed_once", {}},
                    fault_setting{"write_protected", {"--write-protect"}},
                    fault_setting{"two_clusters_free", {"--disk-free", "4096"}},
                    fault_setting{"nothing_free", {"--disk-free", "0"}}),
    [](const testing::TestParamInfo<fault_setting> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// install-sim's command line with an image: a refusal is one line, status 2, before anything
// runs, and the image stays as it was. "<image>" stands for a disk made for the test, "<c>" for a
// folder, "<none>" for a file that is not there, "<zeros>" for a file of zero bytes.
struct refused_row {
    const char *name;
    std::vector<std::string> args;
    const char *says;
};
void PrintTo(const refused_row &row, std::ostream *out) {
    *out << row.name;
}

class image_refused : public testing::TestWithParam<refused_row> {};

TEST_P(image_refused, in_one_line_and_untouched) {
    const refused_row &r = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    make_c_image(dir / "c.img");
    write_file(dir / "zeros.img", std::string(1 << 20, '\0'));
    std::string before = read_file(dir / "c.img");
    std::vector<std::string> args = {sim_program()};
    for (const std::string &a : r.args)
        args.push_back(a == "<image>"   ? dir / "c.img"
                       : a == "<c>"     ? dir / "c"
                       : a == "<none>"  ? dir / "none.img"
                       : a == "<zeros>" ? dir / "zeros.img"
                       : a == "<log>"   ? dir / "no-folder/w.log"
                                        : a);
    run_result run = run_program(args, build_dir() + "/dist");
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.rfind("install-sim: ", 0)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    EXPECT_TRUE(read_file(dir / "c.img") == before) << "the image was changed";
}

INSTANTIATE_TEST_SUITE_P(
    , image_refused,
    testing::Values(
        refused_row{"folder_and_image", {"--drive-c", "<c>", "--c-image", "<image>"}, "exclude"},
        refused_row{"log_of_a_folder",
                    {"--drive-c", "<c>", "--record-writes", "w.log"},
                    "--record-writes needs --c-image"},
        refused_row{"root_entries",
                    {"--c-image", "<image>", "--root-entries", "16"},
                    "the image has its own"},
        refused_row{"cluster_size",
                    {"--c-image", "<image>", "--cluster-size", "512"},
                    "the image has its own"},
        refused_row{"missing_image", {"--c-image", "<none>"}, "cannot be opened"},
        refused_row{"no_boot_record", {"--c-image", "<zeros>"}, "no master boot record"},
        refused_row{"more_free_than_there_is",
                    {"--c-image", "<image>", "--disk-free", "100000000"},
                    "--disk-free: only 8024 free clusters"},
        refused_row{"log_that_cannot_be_written",
                    {"--c-image", "<image>", "--disk-free", "4096", "--record-writes", "<log>"},
                    "--record-writes: cannot be written"}),
    [](const testing::TestParamInfo<refused_row> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A model run's write log holds every sector it wrote, in order: the disk before and all of them
// is the disk after, its superblock counts them, and the power-cut judge takes it as it takes a
// kernel's.
TEST(model_write_log, rebuilds_the_disk_the_run_left) {
    temp_dir dir;
    make_dir(dir / "from");
    write_file(dir / "from/CONFIG.SYS", CONFIG_SYS_186);
    make_c_image(dir / "base.img", dir / "from");
    copy_file(dir / "base.img", dir / "c.img");
    run_result run = run_sim_on_image(build_dir() + "/dist", dir / "c.img", dir / "w.log");
    ASSERT_EQ(0, run.status) << run.err;
    std::string log = read_file(dir / "w.log");
    std::vector<sector_write> writes;
    ASSERT_EQ("", read_write_log(log, writes));
    ASSERT_GT(writes.size(), 50u);
    std::string disk = read_file(dir / "base.img");
    for (const sector_write &w : writes)
        disk.replace(w.sector * 512, w.data.size(), w.data);
    EXPECT_TRUE(disk == read_file(dir / "c.img")) << "the disk rebuilt from the log";
    EXPECT_EQ(write_log_superblock(writes.size()), log.substr(0, 512));
    run_result judged = run_program({build_dir() + "/power-cut", "--base", dir / "base.img",
                                     "--log", dir / "w.log", "--boot", "none"},
                                    ".");
    EXPECT_EQ(0, judged.status) << judged.out << judged.err;
}

} // namespace
