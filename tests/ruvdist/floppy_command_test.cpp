// ruvdist floppy: images that mtools reads back byte for byte in the stated order (by name),
// with the listing as DOS sees it; refusals of distributions with errors or that do not fit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

#include "dist_fixtures.h"

namespace {

const std::vector<std::string> SAMPLE_NAMES = {"INSTALL.COM",  "QZ2O120A.SYS", "QZ5M120A.SYS",
                                               "QZ6D120A.SYS", "RUVIN120.COM", "RUVLOGO.BMP"};

class floppy_size : public testing::TestWithParam<int> {};

TEST_P(floppy_size, holds_the_files_in_name_order_for_mtools) {
    int kilobytes = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    chmod((dir / "dist/RUVIN120.COM").c_str(), 0444);
    run_result r =
        run_ruvdist({"floppy", dir / "dist", dir / "a.img", "--size", std::to_string(kilobytes)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string image = read_file(dir / "a.img");
    EXPECT_EQ(image.size(), (size_t)kilobytes * 1024);
    EXPECT_EQ(mtools_names(dir / "a.img"), SAMPLE_NAMES);
    for (const std::string &name : SAMPLE_NAMES) {
        run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mcopy", "-i", dir / "a.img", "::" + name,
                  dir / ("copy-" + name)});
        EXPECT_TRUE(read_file(dir / ("copy-" + name)) == read_file(dir / ("dist/" + name))) << name;
    }
    std::string attributes =
        run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mattrib", "-i", dir / "a.img", "::RUVIN120.COM"});
    EXPECT_NE(attributes.find("R"), std::string::npos) << attributes;

    // The listing: one line per file in directory order, then the totals that mtools counts.
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1 + SAMPLE_NAMES.size() + 2) << r.out;
    EXPECT_EQ(lines[0], dir / "a.img" + ": " + std::to_string(kilobytes) +
                            " KB floppy, volume RUVDISK; the root directory as DOS lists it:");
    for (size_t i = 0; i < SAMPLE_NAMES.size(); i++) {
        std::string name = SAMPLE_NAMES[i];
        std::string base = name.substr(0, name.find('.'));
        base.resize(9, ' ');
        EXPECT_EQ(lines[1 + i].rfind(base + name.substr(name.find('.') + 1), 0), 0u)
            << lines[1 + i];
    }
    std::string mdir = run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mdir", "-i", dir / "a.img", "::"});
    std::string free_line = lines.back();
    std::string free_bytes = free_line.substr(free_line.find_first_not_of(' '));
    free_bytes = free_bytes.substr(0, free_bytes.find(' '));
    for (char &c : free_bytes)
        if (c == ',') c = ' ';
    EXPECT_NE(mdir.find(free_bytes + " bytes free"), std::string::npos) << free_line << "\n"
                                                                        << mdir;
}

INSTANTIATE_TEST_SUITE_P(, floppy_size, testing::Values(360, 720, 1200, 1440),
                         [](const auto &info) { return std::to_string(info.param) + "_kb"; });

// --quiet: the image written, no listing.
TEST(floppy, quiet_writes_without_the_listing) {
    temp_dir dir;
    sample_dist(dir / "dist");
    run_result r = run_ruvdist({"floppy", "-q", dir / "dist", dir / "a.img"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(mtools_names(dir / "a.img"), SAMPLE_NAMES);
}

TEST(floppy, the_build_writes_the_sample_floppy_with_ruvdist) {
    EXPECT_EQ(mtools_names(build_dir() + "/ruvdisk.img"), SAMPLE_NAMES);
    std::vector<std::string> listing = lines_of(read_file(build_dir() + "/ruvdisk.txt"));
    ASSERT_FALSE(listing.empty());
    EXPECT_NE(listing[0].find("1440 KB floppy, volume RUVDISK"), std::string::npos);
}

struct refused_dist {
    const char *name;
    std::vector<std::string> leave_out;
    std::vector<std::pair<std::string, size_t>> added; // file name, size
    const char *size;
    std::string last_message; // after the check's findings; {bytes} and {clusters} of 1024 bytes
                              // stand for what the folder's files take
};

// The files' bytes, and the clusters of 1024 bytes that they take.
std::string with_sizes(std::string message, const std::string &folder) {
    unsigned long long bytes = 0, clusters = 0;
    for (const std::string &name : list_dir(folder)) {
        size_t size = read_file(folder + "/" + name).size();
        bytes += size;
        clusters += (size + 1023) / 1024;
    }
    for (auto [key, value] :
         {std::pair<std::string, unsigned long long>{"{bytes}", bytes}, {"{clusters}", clusters}}) {
        size_t at = message.find(key);
        if (at != std::string::npos) message.replace(at, key.size(), std::to_string(value));
    }
    return message;
}
void PrintTo(const refused_dist &r, std::ostream *out) {
    *out << r.name;
}

class floppy_refusal : public testing::TestWithParam<refused_dist> {};

TEST_P(floppy_refusal, writes_no_image) {
    const refused_dist &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist", c.leave_out);
    for (const auto &[name, size] : c.added)
        write_file(dir / ("dist/" + name), driver_bytes(size, 9));
    run_result r = run_ruvdist({"floppy", dir / "dist", dir / "out.img", "--size", c.size});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    std::string last = lines.back();
    std::string prefix = "ruvdist: " + dir / "out.img" + " not written: ";
    EXPECT_EQ(last, prefix + with_sizes(c.last_message, dir / "dist"));
    EXPECT_FALSE(file_exists(dir / "out.img"));
}

std::vector<std::pair<std::string, size_t>> many_files(int count) {
    std::vector<std::pair<std::string, size_t>> files;
    for (int i = 0; i < count; i++)
        files.push_back({"FILE" + std::to_string(i) + ".DAT", 10});
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    , floppy_refusal,
    testing::Values(
        refused_dist{"no_installer", {"INSTALL.COM"}, {}, "1440", "the distribution has errors"},
        refused_dist{
            "name_not_8_3", {}, {{"readme.text", 10}}, "1440", "the distribution has errors"},
        refused_dist{
            "more_than_fits",
            {},
            {{"BIG.DAT", 300000}},
            "360",
            "the files take {bytes} bytes in {clusters} clusters of 1024 bytes, but a 360 KB "
            "floppy has 354 clusters (362496 bytes); --size 720 holds them"},
        refused_dist{"a_file_larger_than_the_floppy",
                     {},
                     {{"BIG.DAT", 400000}},
                     "360",
                     "BIG.DAT: 400000 bytes, more than the 362496 bytes that a 360 KB floppy "
                     "holds; --size 720 holds them"},
        refused_dist{"more_names_than_the_root_holds",
                     {},
                     many_files(106),
                     "720",
                     "112 files, but the root directory of a 720 KB floppy holds 111 besides the "
                     "volume label; --size 1200 holds them"}),
    [](const auto &info) { return std::string(info.param.name); });

// check (at the default 1440 KB) and floppy agree at every size: a file that fills the floppy to
// its last byte, one byte less and one more, and one larger than any floppy.
class floppy_edge : public testing::TestWithParam<int> {};

TEST_P(floppy_edge, check_and_floppy_agree) {
    temp_dir dir;
    sample_dist(dir / "dist");
    uint64_t used = 0;
    for (const std::string &name : list_dir(dir / "dist"))
        used += (read_file(dir / ("dist/" + name)).size() + 511) / 512;
    uint64_t free_bytes = (2847 - used) * 512;
    int delta = GetParam();
    uint64_t size = delta == 2 ? 1457665 : free_bytes + delta;
    bool fits = delta <= 0;
    write_file(dir / "dist/BIG.DAT", std::string(size, 'b'));
    run_result check = run_ruvdist({"check", "--strict", dir / "dist"});
    run_result floppy = run_ruvdist({"floppy", dir / "dist", dir / "out.img"});
    EXPECT_EQ(check.status, fits ? 0 : 1) << check.err;
    EXPECT_EQ(floppy.status, fits ? 0 : 1) << floppy.err;
    EXPECT_EQ(file_exists(dir / "out.img"), fits);
    bool said = check.err.find("error: " + dir / "dist" + ": does not fit on a floppy: ") !=
                std::string::npos;
    EXPECT_EQ(said, !fits) << check.err;
    if (fits) {
        // The floppy filled up: its last file (RUVLOGO.BMP, last by name) ends in the volume's
        // last cluster, which the image's check reads as any other.
        run_result image = run_ruvdist({"check", "--strict", "--quiet", dir / "out.img"});
        EXPECT_EQ(image.status, 0) << image.err;
        EXPECT_EQ(image.err, "");
        EXPECT_EQ(table_row(run_ruvdist({"check", dir / "out.img"}).out, "5.x and 4.x")[4],
                  "installed");
    }
    if (delta == 2) {
        EXPECT_NE(check.err.find(": does not fit on a floppy: BIG.DAT: 1457665 bytes, more than "
                                 "the 1457664 bytes that a 1440 KB floppy holds; no floppy that "
                                 "ruvdist writes holds them\n"),
                  std::string::npos)
            << check.err;
    }
}

std::string edge_name(const testing::TestParamInfo<int> &info) {
    const char *names[] = {"one_byte_less", "to_the_last_byte", "one_byte_more",
                           "larger_than_any_floppy"};
    return names[info.param + 1];
}

INSTANTIATE_TEST_SUITE_P(, floppy_edge, testing::Values(-1, 0, 1, 2), edge_name);

TEST(floppy, a_folder_inside_is_refused) {
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "dist/SRC");
    run_result r = run_ruvdist({"floppy", dir / "dist", dir / "out.img"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err).front(),
              "error: SRC: a folder; the installer never looks into it, and ruvdist floppy takes "
              "only files");
    EXPECT_FALSE(file_exists(dir / "out.img"));
}

TEST(floppy, a_bad_command_line_gives_status_2) {
    temp_dir dir;
    sample_dist(dir / "dist");
    mtools_image(dir / "a.img", dir / "dist", {"INSTALL.COM"});
    for (std::vector<std::string> args : {std::vector<std::string>{"floppy", dir / "dist"},
                                          {"floppy", dir / "dist", dir / "b.img", "--size", "1000"},
                                          {"floppy", dir / "dist", dir / "b.img", "--size"},
                                          {"floppy", dir / "a.img", dir / "b.img"},
                                          {"floppy", dir / "missing", dir / "b.img"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_FALSE(file_exists(dir / "b.img"));
    }
}

} // namespace

namespace {

// Read-only, hidden and system go from the folder's host modes onto the floppy (as mtools reads
// them) and back from the image to the model, through the one mapping of the FAT module.
TEST(floppy, attributes_go_through_the_image_and_back_as_the_model_reads_them) {
    temp_dir dir;
    sample_dist(dir / "dist");
    chmod((dir / "dist/RUVLOGO.BMP").c_str(), 0444);
    chmod((dir / "dist/QZ2O120A.SYS").c_str(), 01644);
    chmod((dir / "dist/QZ6D120A.SYS").c_str(), 02644);
    run_result r = run_ruvdist({"floppy", dir / "dist", dir / "a.img"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string attributes =
        run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mattrib", "-i", dir / "a.img", "::*"});
    std::map<std::string, std::string> letters; // name: its attribute letters
    for (const std::string &line : lines_of(attributes)) {
        size_t at = line.find("::/");
        if (at == std::string::npos) continue;
        std::string flags;
        for (char c : line.substr(0, at))
            if (c != ' ') flags += c;
        letters[line.substr(at + 3)] = flags;
    }
    EXPECT_EQ(letters, (std::map<std::string, std::string>{{"INSTALL.COM", "A"},
                                                           {"QZ2O120A.SYS", "AH"},
                                                           {"QZ5M120A.SYS", "A"},
                                                           {"QZ6D120A.SYS", "AS"},
                                                           {"RUVIN120.COM", "A"},
                                                           {"RUVLOGO.BMP", "AR"}}));

    run_result check = run_ruvdist({"check", dir / "a.img"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.err.find("warning: QZ2O120A.SYS: hidden;"), std::string::npos) << check.err;
    EXPECT_NE(check.err.find("warning: QZ6D120A.SYS: a system file;"), std::string::npos)
        << check.err;
}

struct date_case {
    const char *name;
    time_t mtime;       // UTC
    const char *listed; // the listing's date and time
};
void PrintTo(const date_case &c, std::ostream *out) {
    *out << c.name;
}

class floppy_date : public testing::TestWithParam<date_case> {};

// FAT dates hold 1980 to 2107: a file from before is dated the first moment, one from after the
// last (DOS's two-second steps: 23:59:58).
TEST_P(floppy_date, is_clamped_to_what_dos_holds) {
    const date_case &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    struct timespec times[2] = {{c.mtime, 0}, {c.mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "dist/QZ5M120A.SYS").c_str(), times, 0), 0);
    run_result r =
        run_program({"env", "TZ=UTC", RUVDIST_PROGRAM, "floppy", dir / "dist", dir / "a.img"}, "/");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string line;
    for (const std::string &l : lines_of(r.out))
        if (l.rfind("QZ5M120A SYS", 0) == 0) line = l;
    EXPECT_EQ(line.substr(line.size() - 16), c.listed) << line;
    std::string mdir = run_tool(
        {"env", "TZ=UTC", "MTOOLS_SKIP_CHECK=1", "mdir", "-i", dir / "a.img", "::QZ5M120A.SYS"});
    std::string listed = c.listed; // MM-DD-YYYY HH:MM, mtools writes YYYY-MM-DD
    std::string iso = listed.substr(6, 4) + "-" + listed.substr(0, 5);
    EXPECT_NE(mdir.find(iso), std::string::npos) << mdir;
}

INSTANTIATE_TEST_SUITE_P(, floppy_date,
                         testing::Values(date_case{"in_1975", 168000000, "01-01-1980  0:00"},
                                         date_case{"in_2024", 1715000000, "05-06-2024 12:53"},
                                         date_case{"in_2110", 4418064000, "12-31-2107 23:59"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Gives every file of the folder the modification time `seconds`.
void touch_all(const std::string &folder, time_t seconds) {
    for (const std::string &name : list_dir(folder)) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, 0), 0);
    }
}

// The same files, copied at other times and floppied in other time zones, give the same floppy
// byte for byte when SOURCE_DATE_EPOCH or --date gives the date; without them the floppy carries
// each file's own time.
TEST(floppy, is_the_same_floppy_from_the_same_files_at_any_time) {
    temp_dir dir;
    sample_dist(dir / "one");
    sample_dist(dir / "two");
    touch_all(dir / "one", 1500000000);
    touch_all(dir / "two", 1600000000);
    auto floppy = [&](const std::string &folder, const std::string &out,
                      std::vector<std::string> env, std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {"env"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.insert(argv.end(), {RUVDIST_PROGRAM, "floppy", "-q", folder, out});
        argv.insert(argv.end(), options.begin(), options.end());
        run_result r = run_program(argv, "/");
        EXPECT_EQ(r.status, 0) << r.err;
        return read_file(out);
    };
    std::string plain_one = floppy(dir / "one", dir / "1.img", {"TZ=UTC"});
    std::string plain_two = floppy(dir / "two", dir / "2.img", {"TZ=UTC"});
    EXPECT_FALSE(plain_one == plain_two);

    std::string epoch_one =
        floppy(dir / "one", dir / "3.img", {"TZ=UTC", "SOURCE_DATE_EPOCH=1715000000"});
    std::string epoch_two =
        floppy(dir / "two", dir / "4.img", {"TZ=Asia/Tokyo", "SOURCE_DATE_EPOCH=1715000000"});
    EXPECT_TRUE(epoch_one == epoch_two);
    std::string mdir = run_tool(
        {"env", "TZ=UTC", "MTOOLS_SKIP_CHECK=1", "mdir", "-i", dir / "4.img", "::QZ5M120A.SYS"});
    EXPECT_NE(mdir.find("2024-05-06  12:53"), std::string::npos) << mdir;

    // --date comes before SOURCE_DATE_EPOCH, and is the time as DOS shows it.
    std::string dated_one =
        floppy(dir / "one", dir / "5.img", {"TZ=UTC"}, {"--date", "2024-05-06T12:53:20"});
    std::string dated_two =
        floppy(dir / "two", dir / "6.img", {"TZ=America/New_York", "SOURCE_DATE_EPOCH=0"},
               {"--date", "2024-05-06T12:53:20"});
    EXPECT_TRUE(dated_one == dated_two);
    EXPECT_TRUE(dated_one == epoch_one);
}

TEST(floppy, refuses_a_date_it_cannot_give) {
    temp_dir dir;
    sample_dist(dir / "dist");
    struct {
        std::vector<std::string> argv;
        std::string line;
    } runs[] = {
        {{"env", RUVDIST_PROGRAM, "floppy", dir / "dist", dir / "a.img", "--date", "2023-02-29"},
         "ruvdist: --date takes YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] from 1980 to 2107, not "
         "'2023-02-29'"},
        {{"env", RUVDIST_PROGRAM, "floppy", dir / "dist", dir / "a.img", "--date", "1979-12-31"},
         "ruvdist: --date takes YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] from 1980 to 2107, not "
         "'1979-12-31'"},
        {{"env", RUVDIST_PROGRAM, "floppy", dir / "dist", dir / "a.img", "--date",
          "2024-05-06 12:00"},
         "ruvdist: --date takes YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] from 1980 to 2107, not "
         "'2024-05-06 12:00'"},
        {{"env", "SOURCE_DATE_EPOCH=yesterday", RUVDIST_PROGRAM, "floppy", dir / "dist",
          dir / "a.img"},
         "ruvdist: SOURCE_DATE_EPOCH must be a number of seconds since 1970, not 'yesterday'"},
    };
    for (const auto &run : runs) {
        run_result r = run_program(run.argv, "/");
        EXPECT_EQ(r.status, 2) << run.line;
        EXPECT_EQ(r.err, run.line + "\n");
        EXPECT_FALSE(file_exists(dir / "a.img"));
    }
}

} // namespace
