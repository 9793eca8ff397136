// install-sim --dist: the distribution from a folder or from a floppy image made with mtools,
// whose files the model sees in the image's directory order and with the image's attributes.
#include <gtest/gtest.h>

#include "dist_fixtures.h"

namespace {

// A distribution with two drivers of family 5m, the 200 MB one first in the image.
struct two_driver_dist {
    temp_dir dir;
    std::string folder = dir / "dist";
    std::string image = dir / "dist.img";
    two_driver_dist() {
        sample_dist(folder);
        write_file(folder + "/QZ5M200A.SYS", driver_bytes(5000, 11));
        copy_file(folder + "/RUVIN120.COM", folder + "/RUVIN200.COM");
        mtools_image(image, folder,
                     {"INSTALL.COM", "QZ5M200A.SYS", "QZ5M120A.SYS", "RUVIN200.COM", "RUVIN120.COM",
                      "RUVLOGO.BMP"});
    }
};

std::string device_line(const std::string &drive_c) {
    for (const std::string &line : lines_of(read_file(drive_c + "/CONFIG.SYS")))
        if (line.rfind("device=c:\\ruv\\", 0) == 0) return line;
    return "";
}

TEST(install_sim_dist, an_image_is_seen_in_its_directory_order) {
    two_driver_dist d;
    make_dir(d.dir / "c");
    run_result r = run_sim("/", {"--dist", d.image, "--drive-c", d.dir / "c"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Ruv Capacity: 200 MB"), std::string::npos) << r.out;
    EXPECT_EQ(list_dir(d.dir / "c/RUV"),
              (std::vector<std::string>{"QZ5M200A.SYS", "RUVIN200.COM"}));
    EXPECT_TRUE(read_file(d.dir / "c/RUV/QZ5M200A.SYS") == read_file(d.folder + "/QZ5M200A.SYS"));
    EXPECT_EQ(device_line(d.dir / "c"), "device=c:\\ruv\\qz5m200A.sys");
}

// An image by its content, whatever its name: the upper-case names that DOS tools write, none.
TEST(install_sim_dist, an_image_under_any_name_is_an_image) {
    two_driver_dist d;
    for (const char *name : {"DISK1.IMG", "disk1", "RUV.FLP"}) {
        copy_file(d.image, d.dir / name);
        make_dir(d.dir / (std::string("c-") + name));
        run_result r =
            run_sim("/", {"--dist", d.dir / name, "--drive-c", d.dir / (std::string("c-") + name)});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(device_line(d.dir / (std::string("c-") + name)), "device=c:\\ruv\\qz5m200A.sys")
            << name;
    }
}

// A host folder may hold more entries than any DOS directory: a driver search that passes over
// 65,537 names of its pattern (bases shorter than eight characters) walks on to the end and
// says that no driver fits, as it does for a few.
TEST(install_sim_dist, a_search_walks_a_folder_of_more_than_65535_names_to_its_end) {
    temp_dir dir;
    make_dir(dir / "dist");
    make_dir(dir / "c");
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&'()-@^_`{}~";
    int made = 0;
    for (size_t a = 0; a < chars.size() && made < 65537; a++)
        for (size_t b = 0; b < chars.size() && made < 65537; b++)
            for (size_t c = 0; c < chars.size() && made < 65537; c++, made++)
                write_file(dir / ("dist/QZ5M" + std::string{chars[a], chars[b], chars[c]} + ".SYS"),
                           "");
    copy_file(build_dir() + "/dist/INSTALL.COM", dir / "dist/INSTALL.COM");
    run_result r = run_program(
        {"timeout", "60", sim_program(), "--dist", dir / "dist", "--drive-c", dir / "c"}, "/");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("Can't find the driver: qz5m????.sys !"), std::string::npos) << r.out;
}

TEST(install_sim_dist, a_folder_is_seen_in_name_order) {
    two_driver_dist d;
    make_dir(d.dir / "c");
    run_result r = run_sim("/", {"--dist", d.folder, "--drive-c", d.dir / "c"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(list_dir(d.dir / "c/RUV"),
              (std::vector<std::string>{"QZ5M120A.SYS", "RUVIN120.COM"}));
    // The same as a run in the folder itself.
    make_dir(d.dir / "c2");
    run_result here = run_sim(d.folder, {"--drive-c", d.dir / "c2"});
    EXPECT_EQ(here.out, r.out);
    EXPECT_EQ(read_file(d.dir / "c2/CONFIG.SYS"), read_file(d.dir / "c/CONFIG.SYS"));
}

TEST(install_sim_dist, a_hidden_file_on_the_image_is_passed_over) {
    two_driver_dist d;
    run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mattrib", "-i", d.image, "+h", "::QZ5M200A.SYS"});
    make_dir(d.dir / "c");
    run_result r = run_sim("/", {"--dist", d.image, "--drive-c", d.dir / "c"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(device_line(d.dir / "c"), "device=c:\\ruv\\qz5m120A.sys");
}

TEST(install_sim_dist, the_files_taken_from_an_image_go_away_after_the_run) {
    two_driver_dist d;
    make_dir(d.dir / "c");
    make_dir(d.dir / "tmp");
    run_result r = run_program({"env", "TMPDIR=" + d.dir / "tmp", sim_program(), "--dist", d.image,
                                "--drive-c", d.dir / "c"},
                               "/");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(list_dir(d.dir / "tmp"), std::vector<std::string>{});
    // Also when the command line is refused after --dist was read.
    r = run_program({"env", "TMPDIR=" + d.dir / "tmp", sim_program(), "--dist", d.image}, "/");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(list_dir(d.dir / "tmp"), std::vector<std::string>{});
}

TEST(install_sim_dist, what_is_no_distribution_is_refused_with_status_2) {
    temp_dir dir;
    make_dir(dir / "c");
    write_file(dir / "notes.img", std::string(4096, 'x'));
    write_file(dir / "short.img", "x");
    for (const std::string &dist : {dir / "missing", dir / "notes.img", dir / "short.img"}) {
        run_result r = run_sim("/", {"--dist", dist, "--drive-c", dir / "c"});
        EXPECT_EQ(r.status, 2) << dist;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("install-sim: --dist " + dist + ": ", 0), 0u) << r.err;
        EXPECT_EQ(list_dir(dir / "c"), std::vector<std::string>{});
    }
}

} // namespace
