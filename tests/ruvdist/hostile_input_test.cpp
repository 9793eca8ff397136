// install-sim --dist, ruvdist check and ruvdist floppy on input made to hurt: crafted entry names
// in an image, what is no floppy image, outputs that are inputs, files that cannot be read, a
// missing TMPDIR, a full disk. Nothing is written outside the tools' own outputs, nothing hangs,
// and every refusal is one line with the tool's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "dist_fixtures.h"
#include "small_disk.h"

namespace {

const std::vector<std::string> SAMPLE_NAMES = {"INSTALL.COM",  "QZ2O120A.SYS", "QZ5M120A.SYS",
                                               "QZ6D120A.SYS", "RUVIN120.COM", "RUVLOGO.BMP"};

// The result column of the check's table for a DOS row; "" when there is no such row.
std::string result_of(const std::string &check_output, const std::string &label) {
    std::vector<std::string> row = table_row(check_output, label);
    return row.empty() ? "" : row.back();
}

std::string replaced(std::string text, const std::string &key, const std::string &value) {
    size_t at = text.find(key);
    return at == std::string::npos ? text : text.replace(at, key.size(), value);
}

bool has_line(const std::string &text, const std::string &line) {
    for (const std::string &l : lines_of(text))
        if (l == line) return true;
    return false;
}

// ---- Entry names that DOS could not have written ----

struct crafted_name {
    const char *name;
    std::string to;     // the 11 bytes that replace RUVLOGO.BMP's name
    std::string shown;  // the name as the messages show it
    std::string reason; // what is wrong with it
};
void PrintTo(const crafted_name &c, std::ostream *out) {
    *out << c.name;
}

const crafted_name CRAFTED_NAMES[] = {
    {"a_path_out_of_the_scratch_folder", "../../PWNED", "../../PW.NED",
     "a path separator in its name"},
    {"a_backslash", "..\\..\\PWNED", "..\\x5C..\\x5CPW.NED", "a path separator in its name"},
    {"a_nul_byte", std::string("RUV\0LOGOBMP", 11), "RUV\\x00LOGO.BMP",
     "a control byte (\\x00) in its name"},
    {"a_control_byte", "RUV\x07LOGOBMP", "RUV\\x07LOGO.BMP", "a control byte (\\x07) in its name"},
    {"a_del_byte", "RUV\x7FLOGOBMP", "RUV\\x7FLOGO.BMP", "a control byte (\\x7F) in its name"},
    {"lower_case", "ruvlogo bmp", "ruvlogo.bmp", "lower-case letters in its name"},
    {"the_parent_folder", "..         ", "..", "a '.' in its name"},
    {"a_leading_blank", " RUVLOGOBMP", " RUVLOGO.BMP", "a blank at the start of its name"},
    {"a_wildcard", "RUVLOGO?BMP", "RUVLOGO?.BMP", "a '?' in its name"},
};

class crafted_image_name : public testing::TestWithParam<crafted_name> {};

// The image lies two folders down, so that "../../" from a scratch folder beside it would land
// in the test's own folder; TMPDIR is a folder of the test's that must end empty.
TEST_P(crafted_image_name, is_a_finding_and_never_a_file) {
    const crafted_name &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "deep/er");
    make_dir(dir / "tmp");
    make_dir(dir / "c");
    std::string image = dir / "deep/er/dist.img";
    mtools_image(image, dir / "dist", SAMPLE_NAMES);
    rename_entry(image, "RUVLOGO BMP", c.to);
    std::string tmpdir = "TMPDIR=" + dir / "tmp";
    std::string reason = c.reason + ", which DOS could not have written; the PC model leaves the "
                                    "entry out";

    run_result check = run_program({"env", tmpdir, RUVDIST_PROGRAM, "check", image}, dir / "tmp");
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_TRUE(has_line(check.err, "error: " + c.shown + ": " + reason)) << check.err;
    EXPECT_EQ(result_of(check.out, "5.x and 4.x"), "installed") << check.out;

    run_result sim = run_program(
        {"env", tmpdir, sim_program(), "--dist", image, "--drive-c", dir / "c"}, dir / "tmp");
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(sim.err, "install-sim: --dist " + image + ": " + c.shown + ": " + reason + "\n");
    EXPECT_EQ(list_dir(dir / "c"), (std::vector<std::string>{"CONFIG.SYS", "RUV"}));

    EXPECT_EQ(list_dir(dir / "tmp"), std::vector<std::string>{});
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"c", "deep", "dist", "tmp"}));
    EXPECT_EQ(list_dir(dir / "deep"), std::vector<std::string>{"er"});
    EXPECT_EQ(list_dir(dir / "deep/er"), std::vector<std::string>{"dist.img"});
}

INSTANTIATE_TEST_SUITE_P(, crafted_image_name, testing::ValuesIn(CRAFTED_NAMES),
                         [](const auto &info) { return std::string(info.param.name); });

// Bytes from 80h are letters of the code page, which DOS takes in a name (CSI, 9Bh, and NEL,
// 85h, among them), and 7Fh is no name's: every line that check and floppy print shows them as
// \xNN, as the JSON does, so that no terminal takes them for a command.
TEST(names_with_high_bytes, are_escaped_in_every_line) {
    temp_dir dir;
    sample_dist(dir / "dist");
    write_file(dir / "dist/\x9B"
                     "31M.TXT",
               "x");
    write_file(dir / "dist/NOTE\x85.TXT", "x");
    copy_file(dir / "dist/QZ6D120A.SYS", dir / "dist/QZ6D\xE1"
                                               "20A.SYS");
    auto raw = [](const std::string &text) {
        for (unsigned char c : text)
            if (c >= 0x7F) return true;
        return false;
    };
    run_result floppy = run_ruvdist({"floppy", dir / "dist", dir / "out.img"});
    ASSERT_EQ(floppy.status, 0) << floppy.err;
    EXPECT_FALSE(raw(floppy.out + floppy.err)) << floppy.out << floppy.err;
    EXPECT_NE(floppy.out.find("\n\\x9B31M  TXT "), std::string::npos) << floppy.out;
    EXPECT_TRUE(has_line(floppy.err, "notice: \\x9B31M.TXT: the installer never opens it"))
        << floppy.err;
    write_file(dir / "dist/RUV\x7FN.TXT", "x");
    for (const std::string &dist : {dir / "dist", dir / "out.img"}) {
        run_result check = run_ruvdist({"check", dist});
        EXPECT_FALSE(raw(check.out + check.err)) << check.out << check.err;
        EXPECT_TRUE(has_line(check.err, "notice: NOTE\\x85.TXT: the installer never opens it"))
            << check.err;
        EXPECT_TRUE(has_line(check.err, "warning: QZ6D120A.SYS, QZ6D\\xE120A.SYS: 2 drivers of "
                                        "family 6d; DOS takes QZ6D120A.SYS, the first " +
                                            std::string(dist == dir / "dist"
                                                            ? "by name (ruvdist floppy keeps that "
                                                              "order)"
                                                            : "in the image's directory order")))
            << check.err;
    }
    run_result check = run_ruvdist({"check", dir / "dist"});
    EXPECT_NE(check.err.find("error: RUV\\x7FN.TXT: not an 8.3 name"), std::string::npos)
        << check.err;
}

// ---- Cluster chains that no DOS wrote ----

struct crafted_chain {
    const char *name;
    // Breaks a chain of the sample image; gives the line's text after "error: ".
    std::function<std::string(const std::string &image)> make;
};
void PrintTo(const crafted_chain &c, std::ostream *out) {
    *out << c.name;
}

const std::string DAMAGED = ": the image is damaged; the PC model leaves the entry out";

const crafted_chain CRAFTED_CHAINS[] = {
    // The driver (40000 bytes, 79 clusters) read as its first cluster over and over.
    {"a_driver_that_loops",
     [](const std::string &image) {
         uint16_t first = first_cluster_of(image, "QZ5M120ASYS");
         set_fat12_entry(image, first, first);
         return "QZ5M120A.SYS: its cluster chain loops back to cluster " + std::to_string(first) +
                DAMAGED;
     }},
    {"a_companion_in_the_driver_s_clusters",
     [](const std::string &image) {
         uint16_t driver = first_cluster_of(image, "QZ5M120ASYS");
         std::string bytes = read_file(image);
         size_t root = 19 * 512, slot = root;
         while (bytes.compare(slot, 11, "RUVIN120COM") != 0)
             slot += 32;
         uint16_t target = (uint16_t)(driver + 77); // the driver's last two clusters
         bytes[slot + 26] = (char)target;
         bytes[slot + 27] = (char)(target >> 8);
         write_file(image, bytes);
         return "RUVIN120.COM: its cluster chain shares cluster " + std::to_string(target) +
                " with QZ5M120A.SYS" + DAMAGED;
     }},
    {"a_chain_out_of_the_floppy",
     [](const std::string &image) {
         set_fat12_entry(image, first_cluster_of(image, "QZ2O120ASYS"), 0xFF0);
         return "QZ2O120A.SYS: its cluster chain leads out of the volume, to cluster 4080 of 2 to "
                "2848" +
                DAMAGED;
     }},
};

class crafted_image_chain : public testing::TestWithParam<crafted_chain> {};

TEST_P(crafted_image_chain, is_an_error_naming_the_file) {
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "c");
    std::string image = dir / "dist.img";
    mtools_image(image, dir / "dist", SAMPLE_NAMES);
    std::string line = GetParam().make(image);
    run_result check = run_ruvdist({"check", image});
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_TRUE(has_line(check.err, "error: " + line)) << check.err;
    run_result sim = run_sim("/", {"--dist", image, "--drive-c", dir / "c"});
    EXPECT_TRUE(has_line(sim.err, "install-sim: --dist " + image + ": " + line)) << sim.err;
}

INSTANTIATE_TEST_SUITE_P(, crafted_image_chain, testing::ValuesIn(CRAFTED_CHAINS),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- What is no floppy image ----

struct no_image {
    const char *name;
    std::function<std::string(const temp_dir &)> make; // gives the path
    std::string reason;
};
void PrintTo(const no_image &c, std::ostream *out) {
    *out << c.name;
}

const no_image NO_IMAGES[] = {
    {"a_fifo",
     [](const temp_dir &d) {
         mkfifo((d / "dist.img").c_str(), 0644);
         return d / "dist.img";
     },
     "a FIFO, not a file"},
    {"an_endless_device", [](const temp_dir &) { return std::string("/dev/zero"); },
     "a device, not a file"},
    {"larger_than_any_floppy",
     [](const temp_dir &d) {
         // A sparse file: its size is what counts, and it is never read.
         int fd = open((d / "big.img").c_str(), O_WRONLY | O_CREAT, 0644);
         EXPECT_EQ(ftruncate(fd, 3000000000LL), 0);
         close(fd);
         return d / "big.img";
     },
     "3000000000 bytes, larger than a 2.88 MB floppy: not a floppy image"},
    {"a_fat16_volume",
     [](const temp_dir &d) {
         run_tool({"mkfs.fat", "-F", "16", "-s", "1", "-C", d / "hd.img", "2800"});
         return d / "hd.img";
     },
     "a FAT16 volume, not a FAT12 floppy image"},
};

class not_a_floppy_image : public testing::TestWithParam<no_image> {};

TEST_P(not_a_floppy_image, is_refused_by_name_before_it_is_read) {
    const no_image &c = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    std::string path = c.make(dir);
    run_result check = run_ruvdist({"check", path});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "ruvdist: " + path + ": " + c.reason + "\n");
    EXPECT_EQ(check.out, "");
    run_result sim = run_sim("/", {"--dist", path, "--drive-c", dir / "c"});
    EXPECT_EQ(sim.status, 2);
    EXPECT_EQ(sim.err, "install-sim: --dist " + path + ": " + c.reason + "\n");
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, not_a_floppy_image, testing::ValuesIn(NO_IMAGES),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Outputs that are inputs ----

struct output_case {
    const char *name;
    // Gives the output path; `dist` is the distribution folder.
    std::function<std::string(const temp_dir &, const std::string &dist)> out;
    std::string reason; // {dist} stands for the folder
};
void PrintTo(const output_case &c, std::ostream *out) {
    *out << c.name;
}

const std::string INSIDE =
    "inside the distribution folder {dist}; the image goes elsewhere, or the next floppy would "
    "carry it";

const output_case OUTPUTS[] = {
    {"a_new_file_in_the_folder",
     [](const temp_dir &, const std::string &dist) { return dist + "/OUT.img"; }, INSIDE},
    {"the_logo", [](const temp_dir &, const std::string &dist) { return dist + "/RUVLOGO.BMP"; },
     INSIDE},
    {"the_folder_itself", [](const temp_dir &, const std::string &dist) { return dist; }, INSIDE},
    {"in_the_folder_by_a_detour",
     [](const temp_dir &d, const std::string &) { return d / "dist/../dist/./OUT.img"; }, INSIDE},
    {"a_link_to_the_logo",
     [](const temp_dir &d, const std::string &dist) {
         symlink((dist + "/RUVLOGO.BMP").c_str(), (d / "out.img").c_str());
         return d / "out.img";
     },
     INSIDE},
    {"a_hard_link_to_the_installer",
     [](const temp_dir &d, const std::string &dist) {
         link((dist + "/INSTALL.COM").c_str(), (d / "out.img").c_str());
         return d / "out.img";
     },
     "the distribution's own INSTALL.COM; the image would replace it"},
};

class floppy_output : public testing::TestWithParam<output_case> {};

TEST_P(floppy_output, over_an_input_is_refused_before_anything_is_written) {
    const output_case &c = GetParam();
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist);
    std::string out = c.out(dir, dist);
    std::map<std::string, std::string> before = read_tree(dir.path());
    run_result r = run_ruvdist({"floppy", dist, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "ruvdist: " + out + " not written: " + replaced(c.reason, "{dist}", dist) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(read_tree(dir.path()) == before);
}

INSTANTIATE_TEST_SUITE_P(, floppy_output, testing::ValuesIn(OUTPUTS),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Files of a folder that cannot be read ----

// Root reads any file whatever its mode; this kernel file refuses reading even to root (it takes
// only writes), so a link to it is a file that cannot be read.
const char WRITE_ONLY_FILE[] = "/proc/sys/vm/drop_caches";

struct unreadable_case {
    const char *name;
    std::function<void(const std::string &path)> make; // makes RUVIN120.COM
    std::vector<std::string> errors;                   // check's error lines
};
void PrintTo(const unreadable_case &c, std::ostream *out) {
    *out << c.name;
}

const std::string COMPANION_MISSING = ": its companion RUVIN120.COM is missing; the installer "
                                      "would stop after rewriting CONFIG.SYS";
const std::string RUNS_END = "error: " + row_labels({"5m", "6d", "2o"}) +
                             ": the run ends "
                             "\"*** ERROR: Can't open infile ruvin120.com\"";

const unreadable_case UNREADABLE[] = {
    {"a_file_that_refuses_reading",
     [](const std::string &path) {
         ASSERT_LT(open(WRITE_ONLY_FILE, O_RDONLY), 0) << WRITE_ONLY_FILE << " reads here";
         ASSERT_EQ(symlink(WRITE_ONLY_FILE, path.c_str()), 0);
     },
     {"error: RUVIN120.COM: cannot be read (Permission denied): the model cannot open it, and "
      "no floppy can hold it",
      RUNS_END}},
    {"a_fifo",
     [](const std::string &path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     {"error: RUVIN120.COM: a FIFO, not a file; DOS never sees it",
      "error: QZ2O120A.SYS" + COMPANION_MISSING, "error: QZ5M120A.SYS" + COMPANION_MISSING,
      "error: QZ6D120A.SYS" + COMPANION_MISSING, RUNS_END}},
    {"a_link_to_nothing",
     [](const std::string &path) { ASSERT_EQ(symlink("/nowhere/at/all", path.c_str()), 0); },
     {"error: RUVIN120.COM: a link to nothing; DOS never sees it",
      "error: QZ2O120A.SYS" + COMPANION_MISSING, "error: QZ5M120A.SYS" + COMPANION_MISSING,
      "error: QZ6D120A.SYS" + COMPANION_MISSING, RUNS_END}},
};

class unreadable_file : public testing::TestWithParam<unreadable_case> {};

TEST_P(unreadable_file, is_an_error_of_check_and_floppy_and_never_an_empty_file) {
    const unreadable_case &c = GetParam();
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist, {"RUVIN120.COM"});
    c.make(dist + "/RUVIN120.COM");
    if (HasFatalFailure()) return;
    run_result check = run_ruvdist({"check", dist});
    EXPECT_EQ(check.status, 1);
    std::vector<std::string> errors;
    for (const std::string &line : lines_of(check.err))
        if (line.rfind("error: ", 0) == 0) errors.push_back(line);
    EXPECT_EQ(errors, c.errors) << check.err;

    run_result floppy = run_ruvdist({"floppy", dist, dir / "out.img"});
    EXPECT_EQ(floppy.status, 1);
    EXPECT_EQ(lines_of(floppy.err).back(),
              "ruvdist: " + dir / "out.img" + " not written: the distribution has errors");
    EXPECT_FALSE(file_exists(dir / "out.img"));
}

INSTANTIATE_TEST_SUITE_P(, unreadable_file, testing::ValuesIn(UNREADABLE),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The scratch folder and the disk ----

struct tmpdir_case {
    const char *name;
    std::function<std::string(const temp_dir &)> tmpdir; // the TMPDIR setting
    std::string why;                                     // {tmp} stands for it
};
void PrintTo(const tmpdir_case &c, std::ostream *out) {
    *out << c.name;
}

const tmpdir_case TMPDIRS[] = {
    {"missing", [](const temp_dir &d) { return d / "missing"; }, "(No such file or directory)"},
    {"a_file",
     [](const temp_dir &d) {
         write_file(d / "file", "x");
         return d / "file";
     },
     "(Not a directory)"},
};

class scratch_folder : public testing::TestWithParam<tmpdir_case> {};

TEST_P(scratch_folder, that_cannot_be_made_is_one_line_with_status_2) {
    const tmpdir_case &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "c");
    mtools_image(dir / "dist.img", dir / "dist", SAMPLE_NAMES);
    std::string tmp = c.tmpdir(dir);
    std::string why = "no scratch folder in " + tmp + " " + c.why;
    std::string env = "TMPDIR=" + tmp;
    struct {
        std::vector<std::string> argv;
        std::string line;
    } runs[] = {
        {{"env", env, RUVDIST_PROGRAM, "check", dir / "dist"}, "ruvdist: " + why},
        {{"env", env, RUVDIST_PROGRAM, "check", dir / "dist.img"}, "ruvdist: " + why},
        {{"env", env, sim_program(), "--dist", dir / "dist.img", "--drive-c", dir / "c"},
         "install-sim: --dist " + dir / "dist.img" + ": " + why + " for the image's files"},
    };
    for (const auto &run : runs) {
        run_result r = run_program(run.argv, "/");
        EXPECT_EQ(r.status, 2) << run.argv[2];
        EXPECT_EQ(r.err, run.line + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
    // Writing a floppy needs no scratch folder.
    run_result floppy =
        run_program({"env", env, RUVDIST_PROGRAM, "floppy", dir / "dist", dir / "out.img"}, "/");
    EXPECT_EQ(floppy.status, 0) << floppy.err;
    EXPECT_EQ(mtools_names(dir / "out.img"), SAMPLE_NAMES);
}

INSTANTIATE_TEST_SUITE_P(, scratch_folder, testing::ValuesIn(TMPDIRS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(scratch_folder_default, without_tmpdir_is_in_tmp) {
    temp_dir dir;
    sample_dist(dir / "dist");
    run_result r =
        run_program({"env", "-u", "TMPDIR", RUVDIST_PROGRAM, "check", dir / "dist"}, "/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(result_of(r.out, "3.x"), "installed");
}

// ---- A small or full disk: the machine's failure, said as such ----

struct full_disk_case {
    const char *name;
    int kilobytes;      // the disk's size
    bool filled;        // filled up before the run
    std::string tmpdir; // the TMPDIR: "disk" or the test's own folder
    // The command; `disk` the small disk, `dir` the test's folder with the sample distribution
    // in dist/ and as dist.img.
    std::function<std::vector<std::string>(const std::string &disk, const temp_dir &dir)> argv;
    std::string line; // the start of the one line, {disk} standing for the disk
    std::string kept; // the output there before, which stays as it was; "": none
};
void PrintTo(const full_disk_case &c, std::ostream *out) {
    *out << c.name;
}

const full_disk_case FULL_DISKS[] = {
    {"floppy_over_an_image", 512, true, "dir",
     [](const std::string &disk, const temp_dir &dir) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "floppy", dir / "dist",
                                         disk + "/out.img"};
     },
     "ruvdist: {disk}/out.img: cannot be written (No space left on device)", "out.img"},
    {"screenshot_over_a_png", 512, true, "dir",
     [](const std::string &disk, const temp_dir &dir) {
         return std::vector<std::string>{sim_program(),       "--dist",  dir / "dist",
                                         "--drive-c",         dir / "c", "--screenshot",
                                         disk + "/screen.png"};
     },
     "install-sim: --screenshot {disk}/screen.png: cannot be written (No space left on device)",
     "screen.png"},
    {"check_in_a_small_tmpdir", 300, false, "disk",
     [](const std::string &, const temp_dir &dir) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "check", dir / "dist"};
     },
     "ruvdist: {disk}: 300 KB free, the runs need about ", ""},
    // The free space as it was before the image's files went there: the disk is empty.
    {"check_of_an_image_in_a_small_tmpdir", 400, false, "disk",
     [](const std::string &, const temp_dir &dir) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "check", dir / "dist.img"};
     },
     "ruvdist: {disk}: 400 KB free, the runs need about ", ""},
    {"check_of_an_image_in_a_full_tmpdir", 300, true, "disk",
     [](const std::string &, const temp_dir &dir) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "check", dir / "dist.img"};
     },
     "ruvdist: {disk}: 0 KB free, the runs need about ", ""},
    {"install_sim_from_an_image_in_a_full_tmpdir", 300, true, "disk",
     [](const std::string &, const temp_dir &dir) {
         return std::vector<std::string>{sim_program(), "--dist", dir / "dist.img", "--drive-c",
                                         dir / "c"};
     },
     "install-sim: --dist {dist.img}: {disk}/install-sim-", ""},
};

class full_disk : public testing::TestWithParam<full_disk_case> {};

// One line that names the place and what failed, status 2, nothing blamed on the distribution;
// an output there before stays byte for byte, and nothing is left on the disk.
TEST_P(full_disk, is_the_machine_s_failure_in_one_line_with_status_2) {
    const full_disk_case &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "c");
    make_dir(dir / "tmp");
    make_dir(dir / "disk");
    mtools_image(dir / "dist.img", dir / "dist", SAMPLE_NAMES);
    std::string disk = dir / "disk";
    std::string before = driver_bytes(60000, 11);
    // What the run left, recorded outside the small disk for the test to look at.
    try {
        on_small_disk(disk, c.kilobytes, [&] {
            if (!c.kept.empty()) write_file(disk + "/" + c.kept, before);
            if (c.filled) fill_disk(disk, "FILLER", 0);
            std::string names;
            for (const std::string &name : list_dir(disk))
                names += name + "\n";
            write_file(dir / "before", names);
            std::vector<std::string> argv = {"env",
                                             "TMPDIR=" + (c.tmpdir == "disk" ? disk : dir / "tmp")};
            for (const std::string &arg : c.argv(disk, dir))
                argv.push_back(arg);
            run_result r = run_program(argv, "/");
            write_file(dir / "status", std::to_string(r.status));
            write_file(dir / "stderr", r.err);
            names.clear();
            for (const std::string &name : list_dir(disk))
                names += name + "\n";
            write_file(dir / "after", names);
            if (!c.kept.empty()) copy_file(disk + "/" + c.kept, dir / "kept");
        });
    } catch (const no_small_disk &e) {
        GTEST_SKIP() << "no small file system can be mounted here: " << e.what();
    }
    std::string err = read_file(dir / "stderr");
    EXPECT_EQ(read_file(dir / "status"), "2") << err;
    std::string line = replaced(replaced(c.line, "{disk}", disk), "{dist.img}", dir / "dist.img");
    std::vector<std::string> lines = lines_of(err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(line, 0), 0u) << err;
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("error:"), std::string::npos) << err;
    EXPECT_EQ(read_file(dir / "after"), read_file(dir / "before"));
    if (!c.kept.empty()) {
        EXPECT_TRUE(read_file(dir / "kept") == before);
    }
    EXPECT_EQ(list_dir(dir / "tmp"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, full_disk, testing::ValuesIn(FULL_DISKS),
                         [](const auto &info) { return std::string(info.param.name); });

// install-sim's screenshot over a file of the distribution, or into its folder, is refused before
// the run: the logo that the run shows stays as it is.
TEST(install_sim, a_screenshot_into_the_distribution_is_refused) {
    temp_dir dir;
    sample_dist(dir / "dist");
    make_dir(dir / "c");
    std::string logo = read_file(dir / "dist/RUVLOGO.BMP");
    for (const std::string &shot :
         {dir / "dist/RUVLOGO.BMP", dir / "dist/SCREEN.PNG", dir / "c/../dist/./S.PNG"}) {
        run_result r =
            run_sim("/", {"--dist", dir / "dist", "--drive-c", dir / "c", "--screenshot", shot});
        EXPECT_EQ(r.status, 2) << shot;
        EXPECT_EQ(r.err, "install-sim: --screenshot " + shot + ": inside the distribution folder " +
                             dir / "dist" + "; the screenshot goes elsewhere\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(read_file(dir / "dist/RUVLOGO.BMP") == logo);
    EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
    EXPECT_EQ(list_dir(dir / "dist").size(), 6u);
}

// A device is no file to replace: the output is refused, never renamed over.
TEST(floppy, onto_a_device_is_refused_and_the_device_stays) {
    temp_dir dir;
    sample_dist(dir / "dist");
    run_result r = run_ruvdist({"floppy", dir / "dist", "/dev/full"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ruvdist: /dev/full: a device, not a file; nothing is written\n");
    EXPECT_EQ(r.out, "");
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

} // namespace
