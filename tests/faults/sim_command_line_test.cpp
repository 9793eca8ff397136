// install-sim's own command line: a bad one gives one line on standard error that starts
// "install-sim: ", exit status 2, nothing on standard output, and the installer does not run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "harness.h"

using namespace faults;

namespace {

// The rows are built before a test has a folder of its own, so they carry this marker and the test
// body puts the real path in its place. It has to stay above ROWS, which copies it while the
// file's constants are set up in order.
const std::string DRIVE = "<drive>"; // stands for the test's drive C folder

// One bad command line. The name becomes the last part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct command_row {
    const char *name;
    std::vector<std::string> args;
};
// GoogleTest calls this to show a row in its messages; without it the row would appear as raw
// bytes.
void PrintTo(const command_row &row, std::ostream *out) {
    *out << row.name;
}

// Several values sit just past a limit or would pass a careless parser: 4294967301 is 2^32 + 5, so
// a 32-bit parse that wraps would read it as version 5, and 4294967296 would wrap to minor 0. 3000
// lies between the powers 2048 and 4096.
const command_row ROWS[] = {
    {"unknown_option", {"--drive-c", DRIVE, "--verbose"}},
    {"unknown_short_option", {"-c", DRIVE}},
    {"bare_argument", {"--drive-c", DRIVE, "install"}},
    {"version_without_minor", {"--drive-c", DRIVE, "--dos-version", "5"}},
    {"version_with_empty_minor", {"--drive-c", DRIVE, "--dos-version", "5."}},
    {"version_with_empty_major", {"--drive-c", DRIVE, "--dos-version", ".5"}},
    {"version_of_letters", {"--drive-c", DRIVE, "--dos-version", "a.b"}},
    {"version_major_too_large", {"--drive-c", DRIVE, "--dos-version", "256.0"}},
    {"version_minor_too_large", {"--drive-c", DRIVE, "--dos-version", "5.256"}},
    {"version_of_three_parts", {"--drive-c", DRIVE, "--dos-version", "5.0.1"}},
    {"version_that_wraps_to_5", {"--drive-c", DRIVE, "--dos-version", "4294967301.0"}},
    {"version_minor_that_wraps", {"--drive-c", DRIVE, "--dos-version", "5.4294967296"}},
    {"version_with_leading_zeros", {"--drive-c", DRIVE, "--dos-version", "0005.0"}},
    {"version_negative", {"--drive-c", DRIVE, "--dos-version", "-1.0"}},
    {"version_with_sign", {"--drive-c", DRIVE, "--dos-version", "+5.0"}},
    {"version_empty", {"--drive-c", DRIVE, "--dos-version", ""}},
    {"version_without_value", {"--drive-c", DRIVE, "--dos-version"}},
    {"no_drive_c", {}},
    {"no_drive_c_with_version", {"--dos-version", "5.0"}},
    {"drive_c_without_value", {"--drive-c"}},
    {"drive_c_empty", {"--drive-c", ""}},
    {"drive_c_missing_folder", {"--drive-c", DRIVE + "/MISSING"}},
    {"drive_c_is_a_file", {"--drive-c", DRIVE + "/CONFIG.SYS"}},
    {"fail_call_zero", {"--drive-c", DRIVE, "--fail-call", "0"}},
    {"fail_call_letters", {"--drive-c", DRIVE, "--fail-call", "abc"}},
    {"fail_call_negative", {"--drive-c", DRIVE, "--fail-call", "-3"}},
    {"fail_call_trailing_letters", {"--drive-c", DRIVE, "--fail-call", "12x"}},
    {"fail_call_without_value", {"--drive-c", DRIVE, "--fail-call"}},
    {"write_fault_unknown", {"--drive-c", DRIVE, "--fail-call", "3", "--write-fault", "half"}},
    {"write_fault_without_value", {"--drive-c", DRIVE, "--write-fault"}},
    {"disk_free_negative", {"--drive-c", DRIVE, "--disk-free", "-1"}},
    {"disk_free_letters", {"--drive-c", DRIVE, "--disk-free", "lots"}},
    {"disk_free_too_large", {"--drive-c", DRIVE, "--disk-free", "99999999999999999999"}},
    {"cluster_size_not_a_power_of_two", {"--drive-c", DRIVE, "--cluster-size", "3000"}},
    {"cluster_size_too_small", {"--drive-c", DRIVE, "--cluster-size", "256"}},
    {"cluster_size_too_large", {"--drive-c", DRIVE, "--cluster-size", "131072"}},
    {"root_entries_zero", {"--drive-c", DRIVE, "--root-entries", "0"}},
    {"root_entries_too_many", {"--drive-c", DRIVE, "--root-entries", "65536"}},
    {"root_entries_letters", {"--drive-c", DRIVE, "--root-entries", "all"}},
    {"root_entries_without_value", {"--drive-c", DRIVE, "--root-entries"}},
    {"write_protect_with_a_value", {"--drive-c", DRIVE, "--write-protect", "yes"}},
    // The screenshot is written at the end of the run: where it cannot go is found first.
    {"screenshot_empty_name", {"--drive-c", DRIVE, "--screenshot", ""}},
    {"screenshot_in_a_missing_folder", {"--drive-c", DRIVE, "--screenshot", DRIVE + "/NO/s.png"}},
    {"screenshot_onto_a_folder", {"--drive-c", DRIVE, "--screenshot", DRIVE}},
    {"screenshot_name_ends_in_slash", {"--drive-c", DRIVE, "--screenshot", DRIVE + "/"}},
};

class sim_command_line : public testing::TestWithParam<command_row> {};

TEST_P(sim_command_line, is_refused_before_anything_runs) {
    temp_dir drive;
    const std::string config = "FILES=30\r\n";
    // This file gives the row that names a file as drive C something to point at, and lets the
    // checks at the end see whether the drive was touched.
    write_file(drive / "CONFIG.SYS", config);
    std::vector<std::string> args;
    // Only an argument that starts with the marker is changed: "<drive>/MISSING" becomes the
    // temporary folder's path followed by "/MISSING", while "5.0" or an empty argument passes
    // through as it is.
    for (const std::string &a : GetParam().args)
        args.push_back(a.rfind(DRIVE, 0) == 0 ? drive.path() + a.substr(DRIVE.size()) : a);

    run_result run = run_sim(sample_dist(), args);
    // Status 2 sets a refused command line apart from the installer's own 0 and 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("install-sim: ", 0), 0u) << run.err;
    // The first line end must also be the last character. Empty text needs the ends_with check:
    // there both find and size() - 1 give the largest size_t, and the comparison alone would hold.
    EXPECT_TRUE(ends_with(run.err, "\n") && run.err.find('\n') == run.err.size() - 1)
        << "not one line: " << run.err;
    // The whole listing is compared, so a leftover ~TMP.SYS, a RUV folder or a newly made MISSING
    // would fail the test.
    EXPECT_EQ(list_dir(drive.path()), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(read_file(drive / "CONFIG.SYS"), config);
}

INSTANTIATE_TEST_SUITE_P(, sim_command_line, testing::ValuesIn(ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

// The same drive with a good command line does run the installer: the refusals above come
// from the bad parts alone.
TEST(sim_command_line_accepted, good_options_run_the_installer) {
    temp_dir drive;
    // The picture goes to a folder of its own, so that it adds nothing to drive C.
    temp_dir shots;
    // 512 and 65535 are the accepted neighbours of the refused 256 and 65536. The run must make
    // fewer than 1000 counted calls, or the fault would strike; 1000000 bytes leave 1953 whole
    // clusters of 512.
    run_result run =
        run_sim(sample_dist(), {"--drive-c", drive.path(), "--dos-version", "5.0", "--fail-call",
                                "1000", "--disk-free", "1000000", "--cluster-size", "512",
                                "--root-entries", "65535", "--screenshot", shots / "screen.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, COMPLETED);
    // The drive started without a CONFIG.SYS, so the result is the installer's default text with
    // no older lines kept.
    EXPECT_EQ(read_file(drive / "CONFIG.SYS"), NEW_CONFIG);
    EXPECT_TRUE(file_exists(shots / "screen.png"));
}

// Write-protected, drive C keeps what it holds: the first file that the installer creates, the
// first pass's ~TMP.SYS, cannot be made.
TEST(sim_command_line_accepted, write_protect_keeps_drive_c_as_it_was) {
    temp_dir drive;
    // With an existing CONFIG.SYS the installer has a first pass to make, and so a ~TMP.SYS to
    // create.
    write_file(drive / "CONFIG.SYS", "FILES=30\r\n");
    run_result run = run_sim(sample_dist(), {"--drive-c", drive.path(), "--write-protect"});
    // Status 1 shows that the option was accepted and the installer itself failed.
    EXPECT_EQ(run.status, 1) << run.err;
    // The output ends before "Making directory ...", so the run stopped ahead of the copying.
    EXPECT_EQ(run.out, UNTIL_CAPACITY + error_line(OPEN_OUTFILE_ON_C));
    EXPECT_EQ(list_dir(drive.path()), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(read_file(drive / "CONFIG.SYS"), "FILES=30\r\n");
}

} // namespace
