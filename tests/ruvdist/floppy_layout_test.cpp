// Where ruvdist floppy puts the files' sectors: a file that would cross the end of a cylinder
// starts on the next one when it then crosses fewer (INSTALL.COM, the logo, the driver that DOS
// reads in large pieces), as long as the floppy has room for what that leaves free; on a floppy
// without that room the files lie one after the other. The floppy checks clean either way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dist_fixtures.h"

namespace {

// A 1440 KB floppy: 18 sectors a track, two heads; the data area from sector 33, a cluster a
// sector. A 360 KB one: 9 sectors a track, data from sector 12, two sectors a cluster.
struct geometry {
    const char *size;
    unsigned cylinder_sectors, data_sector, cluster_sectors;
};
const geometry FLOPPY_1440 = {"1440", 36, 33, 1};
const geometry FLOPPY_360 = {"360", 18, 12, 2};

struct placed {
    unsigned first, sectors; // the file's first sector and how many it takes
};

placed place_of(const std::string &image, const geometry &g, const std::string &name11,
                uint64_t size) {
    unsigned cluster = first_cluster_of(image, name11);
    unsigned clusters =
        (unsigned)((size + 512 * g.cluster_sectors - 1) / (512 * g.cluster_sectors));
    return {g.data_sector + (cluster - 2) * g.cluster_sectors, clusters * g.cluster_sectors};
}

unsigned ends_crossed(const placed &p, const geometry &g) {
    return (p.first + p.sectors - 1) / g.cylinder_sectors - p.first / g.cylinder_sectors;
}

uint64_t size_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (uint64_t)st.st_size : 0;
}

const char *const SAMPLE[][2] = {{"INSTALL.COM", "INSTALL COM"},  {"QZ2O120A.SYS", "QZ2O120ASYS"},
                                 {"QZ5M120A.SYS", "QZ5M120ASYS"}, {"QZ6D120A.SYS", "QZ6D120ASYS"},
                                 {"RUVIN120.COM", "RUVIN120COM"}, {"RUVLOGO.BMP", "RUVLOGO BMP"}};

// The sample on a 1440 KB floppy: INSTALL.COM (32 sectors) and the logo (24) each within one
// cylinder (wherever in it they start), the 79 sectors of QZ5M120A.SYS across two cylinders' ends,
// not three.
TEST(floppy_layout, files_cross_no_more_cylinders_than_they_must) {
    temp_dir dir;
    sample_dist(dir / "dist");
    run_result r = run_ruvdist({"floppy", dir / "dist", dir / "a.img"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto &file : SAMPLE) {
        uint64_t size = size_of(dir / "dist/" + file[0]);
        placed p = place_of(dir / "a.img", FLOPPY_1440, file[1], size);
        EXPECT_EQ(ends_crossed(p, FLOPPY_1440), (p.sectors - 1) / 36) << file[0];
    }
    r = run_ruvdist({"check", "--quiet", "--strict", dir / "a.img"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mtools_names(dir / "a.img"),
              (std::vector<std::string>{"INSTALL.COM", "QZ2O120A.SYS", "QZ5M120A.SYS",
                                        "QZ6D120A.SYS", "RUVIN120.COM", "RUVLOGO.BMP"}));
    for (const auto &file : SAMPLE)
        EXPECT_TRUE(run_tool({"mtype", "-i", dir / "a.img", std::string("::") + file[0]}) ==
                    read_file(dir / "dist/" + file[0]))
            << file[0];
}

// Filled to its last cluster, a 360 KB floppy has no room for a gap: every file follows the one
// before it, INSTALL.COM across the cylinders' ends where it happens to lie.
TEST(floppy_layout, a_full_floppy_keeps_the_files_one_after_the_other) {
    temp_dir dir;
    sample_dist(dir / "dist");
    unsigned clusters = 0;
    for (const auto &file : SAMPLE)
        clusters += (unsigned)((size_of(dir / "dist/" + file[0]) + 1023) / 1024);
    write_file(dir / "dist/ZZ.DAT", driver_bytes((354 - clusters) * 1024, 9));
    run_result r = run_ruvdist({"floppy", dir / "dist", dir / "a.img", "--size", "360"});
    ASSERT_EQ(r.status, 0) << r.err;
    unsigned next = FLOPPY_360.data_sector;
    for (const auto &file : SAMPLE) {
        placed p = place_of(dir / "a.img", FLOPPY_360, file[1], size_of(dir / "dist/" + file[0]));
        EXPECT_EQ(p.first, next) << file[0];
        next = p.first + p.sectors;
    }
    EXPECT_EQ(place_of(dir / "a.img", FLOPPY_360, "ZZ      DAT", 1).first, next);
    r = run_ruvdist({"check", "--quiet", dir / "a.img"});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
