// DOSBox installs from a floppy the driver that ruvdist check and install-sim --dist named for
// the same image and DOS version: an image written by ruvdist floppy, and one made with mtools
// whose directory holds a second driver of the family first.
#include <gtest/gtest.h>

#include "dist_fixtures.h"

namespace {

struct floppy_case {
    const char *name;
    bool by_ruvdist; // written by ruvdist floppy; else by mtools in the order below
    std::vector<std::string> order;
    const char *dos_version, *row;
    const char *driver;        // the driver all three must name
    const char *size = "1440"; // KB, of an image written by ruvdist floppy
};
void PrintTo(const floppy_case &c, std::ostream *out) {
    *out << c.name;
}

class floppy_under_dosbox : public testing::TestWithParam<floppy_case> {};

TEST_P(floppy_under_dosbox, installs_the_driver_that_check_and_the_model_named) {
    const floppy_case &c = GetParam();
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist);
    write_file(dist + "/QZ5M200A.SYS", driver_bytes(5000, 21));
    write_file(dist + "/QZ6D040B.SYS", driver_bytes(7000, 22));
    copy_file(dist + "/RUVIN120.COM", dist + "/RUVIN200.COM");
    copy_file(dist + "/RUVIN120.COM", dist + "/RUVIN040.COM");
    std::string image = dir / "dist.img";
    if (c.by_ruvdist) {
        run_result made = run_ruvdist({"floppy", dist, image, "--size", c.size});
        ASSERT_EQ(made.status, 0) << made.err;
    } else {
        mtools_image(image, dist, c.order);
    }

    run_result check = run_ruvdist({"check", image});
    std::vector<std::string> row = table_row(check.out, c.row);
    ASSERT_EQ(row.size(), 5u) << check.out;
    EXPECT_EQ(row[1], c.driver);
    EXPECT_EQ(row[4], "installed");

    make_dir(dir / "model-c");
    run_result model = run_sim(
        "/", {"--dist", image, "--drive-c", dir / "model-c", "--dos-version", c.dos_version});
    EXPECT_EQ(model.status, 0) << model.out;

    make_dir(dir / "dos-c");
    run_result dos = run_dosbox(image, dir / "dos-c", c.dos_version);
    EXPECT_EQ(dos.status, 0) << dos.out;
    std::string companion = std::string("RUVIN") + std::string(c.driver).substr(4, 3) + ".COM";
    std::vector<std::string> installed = {c.driver, companion};
    EXPECT_EQ(list_dir(dir / "model-c/RUV"), installed);
    EXPECT_EQ(list_dir(dir / "dos-c/RUV"), installed);
    EXPECT_TRUE(read_file(dir / "dos-c/RUV/" + c.driver) == read_file(dist + "/" + c.driver));
    EXPECT_EQ(dos.out, model.out);
}

const std::vector<std::string> IMAGE_ORDER = {
    "INSTALL.COM",  "QZ6D040B.SYS", "QZ5M200A.SYS", "QZ5M120A.SYS", "QZ6D120A.SYS",
    "QZ2O120A.SYS", "RUVIN040.COM", "RUVIN120.COM", "RUVIN200.COM", "RUVLOGO.BMP"};

INSTANTIATE_TEST_SUITE_P(
    , floppy_under_dosbox,
    testing::Values(
        floppy_case{"ruvdist_floppy_ms_dos", true, {}, "5.0", "5.x and 4.x", "QZ5M120A.SYS"},
        floppy_case{"ruvdist_floppy_dr_dos", true, {}, "3.31", "DR DOS 3.31", "QZ6D040B.SYS"},
        floppy_case{
            "ruvdist_floppy_of_360_kb", true, {}, "2.0", "2.x (OS/2)", "QZ2O120A.SYS", "360"},
        floppy_case{"mtools_image_ms_dos", false, IMAGE_ORDER, "5.0", "5.x and 4.x",
                    "QZ5M200A.SYS"},
        floppy_case{"mtools_image_dr_dos", false, IMAGE_ORDER, "3.31", "DR DOS 3.31",
                    "QZ6D040B.SYS"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
