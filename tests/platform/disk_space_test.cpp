// Free space (36h) of drive C as a host folder: a FAT16 volume holds at most 65,524 clusters, and
// DOS's answer is four 16-bit numbers, so any --disk-free, however large, shows as a whole drive
// of that many free clusters, never wrapped round to a small number or 0.
#include "model_fixture.h"
#include "platform/dos.h"

namespace {

struct space_row {
    const char *name;
    long long disk_free; // bytes, -1: no limit
    uint32_t cluster;
    uint16_t sectors_per_cluster, free_clusters;
};

void PrintTo(const space_row &r, std::ostream *out) {
    *out << r.name;
}

class disk_space_of_c : public model_test, public testing::WithParamInterface<space_row> {};

TEST_P(disk_space_of_c, is_what_fat16_holds) {
    const space_row &r = GetParam();
    sim_options options;
    options.disk_free = r.disk_free;
    options.cluster_size = r.cluster;
    configure(options);
    disk_space space;
    ASSERT_EQ(0, disk_free_space(DRIVE_C, &space));
    EXPECT_EQ(r.sectors_per_cluster, space.sectors_per_cluster);
    EXPECT_EQ(512, space.bytes_per_sector);
    EXPECT_EQ(r.free_clusters, space.free_clusters);
    EXPECT_EQ(65524, space.total_clusters);
}

const space_row SPACE_ROWS[] = {
    {"no_limit", -1, 2048, 4, 65524},
    {"one_cluster_short_of_a_cluster", 2047, 2048, 4, 0},
    {"below_the_most", 65523LL * 2048, 2048, 4, 65523},
    {"the_most_fat16_holds", 65524LL * 2048, 2048, 4, 65524},
    {"one_more", 65525LL * 2048, 2048, 4, 65524},
    {"past_16_bits", 65536LL * 2048, 2048, 4, 65524},
    {"200_mb", 200LL * 1000 * 1000, 2048, 4, 65524},
    {"4_gb_of_64_kb_clusters", 4LL << 30, 65536, 128, 65524},
    {"1_mb_of_sector_clusters", 1 << 20, 512, 1, 2048},
};

INSTANTIATE_TEST_SUITE_P(, disk_space_of_c, testing::ValuesIn(SPACE_ROWS),
                         [](const testing::TestParamInfo<space_row> &info) {
                             return std::string(info.param.name);
                         });

// A large empty drive C: the installer finds room for the new CONFIG.SYS and completes. 65,537
// clusters, of which ~TMP.SYS takes one before the run asks: a 16-bit count of the 65,536 left
// would wrap round to 0.
TEST(disk_space_of_a_large_drive, lets_the_installation_complete) {
    temp_dir c;
    write_file(c / "CONFIG.SYS", "FILES=30\r\n");
    run_result run =
        run_sim(build_dir() + "/dist", {"--drive-c", c.path(), "--disk-free", "134219776"});
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_NE(run.out.find("Ruv Installation Completed !"), std::string::npos) << run.out;
}

} // namespace
