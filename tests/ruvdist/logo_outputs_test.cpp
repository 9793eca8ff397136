// ruvdist logo on a real small file system that fills up (a tmpfs of its own): the bitmap and
// the preview are replaced whole or not at all, both or neither, and a full or small TMPDIR is
// said as such.
// Each failure is one line and status 2; what was there before stays as it was, and nothing is
// left behind.
#include <gtest/gtest.h>

#include "logo_fixtures.h"
#include "small_disk.h"

namespace {

enum : size_t { BITMAP_SIZE = 118 + 128 * 128 }; // the raw bitmap of the 256x128 noise

struct full_disk_case {
    const char *name;
    bool tmpdir;        // the small disk is TMPDIR; else the folder of the outputs
    size_t leave;       // bytes left free on it
    bool old_outputs;   // a bitmap and a preview there before
    const char *failed; // the output that the line names, "" for the preview through TMPDIR
    const char *says;   // the rest of the line
};
void PrintTo(const full_disk_case &c, std::ostream *out) {
    *out << c.name;
}

// The bitmap and the preview are written both or neither.
const char *const NEITHER =
    "cannot be written (No space left on device); nothing written (the bitmap and the preview "
    "are written both or neither)";

const full_disk_case FULL_DISKS[] = {
    {"a_full_disk_keeps_the_old_outputs", false, 0, true, "RUVLOGO.BMP", NEITHER},
    {"a_full_disk_writes_nothing", false, 0, false, "RUVLOGO.BMP", NEITHER},
    {"room_for_the_bitmap_but_not_the_preview", false, BITMAP_SIZE, true, "SCREEN.PNG", NEITHER},
    {"room_for_the_bitmap_but_not_the_preview_writes_neither", false, BITMAP_SIZE, false,
     "SCREEN.PNG", NEITHER},
    {"a_full_tmpdir", true, 0, true, "SCREEN.PNG",
     "no preview can be made in the scratch folder (TMPDIR @: RUVLOGO.BMP "
     "cannot be written (No space left on device)); nothing written"},
    {"a_tmpdir_with_room_for_the_bitmap_only", true, BITMAP_SIZE, true, "SCREEN.PNG",
     "no preview can be made in the scratch folder (TMPDIR @: the PC model's "
     "screen is not there whole); nothing written"},
};

class logo_on_a_full_disk : public testing::TestWithParam<full_disk_case> {};

TEST_P(logo_on_a_full_disk, changes_no_output_but_whole) {
    const full_disk_case &c = GetParam();
    temp_dir dir;
    // Noise, so that the screen's PNG takes several pages of the file system.
    convert({"-size", "256x128", "xc:", "-seed", "1", "+noise", "Random", "-posterize", "4",
             "PNG24:" + dir / "in.png"});
    std::string disk = dir / "disk", outputs = c.tmpdir ? dir / "out" : disk;
    make_dir(disk);
    make_dir(dir / "out");
    make_dir(dir / "after");
    try {
        on_small_disk(disk, 256, [&] {
            if (c.old_outputs) {
                write_file(outputs + "/RUVLOGO.BMP", "old bitmap");
                write_file(outputs + "/SCREEN.PNG", "old preview");
            }
            fill_disk(disk, "FILLER", c.leave);
            std::vector<std::string> argv = {
                "env",           "TMPDIR=" + (c.tmpdir ? disk : dir.path()),
                RUVDIST_PROGRAM, "logo",
                dir / "in.png",  outputs + "/RUVLOGO.BMP",
                "--preview",     outputs + "/SCREEN.PNG"};
            run_result r = run_program(argv, dir.path());
            write_file(dir / "status", std::to_string(r.status));
            write_file(dir / "stdout", r.out);
            write_file(dir / "stderr", r.err);
            // What the small disk holds afterwards, but the filler.
            for (const std::string &name : list_dir(disk))
                if (name != "FILLER") copy_file(disk + "/" + name, dir / "after/" + name);
        });
    } catch (const no_small_disk &e) {
        GTEST_SKIP() << "no small file system can be mounted here: " << e.what();
    }
    EXPECT_EQ(read_file(dir / "status"), "2");
    std::string err = read_file(dir / "stderr");
    std::string says = c.says;
    if (says.find('@') != std::string::npos) says.replace(says.find('@'), 1, disk);
    EXPECT_EQ(err, "ruvdist: " + outputs + "/" + c.failed + ": " + says + "\n");
    EXPECT_EQ(read_file(dir / "stdout").find("preview:"), std::string::npos);

    std::vector<std::string> left = list_dir(dir / "after");
    std::vector<std::string> want;
    if (!c.tmpdir && c.old_outputs) want = {"RUVLOGO.BMP", "SCREEN.PNG"};
    EXPECT_EQ(left, want) << "what the small disk holds but the filler";
    std::string after = c.tmpdir ? outputs : dir / "after";
    if (c.old_outputs) {
        EXPECT_TRUE(read_file(after + "/RUVLOGO.BMP") == "old bitmap");
        EXPECT_TRUE(read_file(after + "/SCREEN.PNG") == "old preview");
    }
}

INSTANTIATE_TEST_SUITE_P(, logo_on_a_full_disk, testing::ValuesIn(FULL_DISKS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
