// The FAT module (host/fat_layout) on volumes that the real tools judge: at the FAT12/FAT16
// boundary (4084 and 4085 clusters, as fsck.fat counts them), files that mtools copied in read
// back byte for byte, every value that ends a chain taken as the end, and chains that loop, meet
// or leave the volume told apart, where fsck.fat finds the same faults.
#include <gtest/gtest.h>

#include <functional>

#include "harness.h"
#include "host/fat_layout.h"

namespace {

enum : uint32_t { SECTOR = 512, ROOT_ENTRIES = 512, ROOT_SECTORS = ROOT_ENTRIES * 32 / SECTOR };

uint16_t word(const std::string &b, size_t at) {
    return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8);
}
void put(std::string &b, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++)
        b[at + i] = (char)(value >> (8 * i));
}

// An empty volume of one-sector clusters with `clusters` data clusters, its FATs as wide as DOS
// makes them for that count, laid out by hand (no tool makes a FAT16 volume this small).
struct blank_volume {
    int bits;
    uint32_t fat_sectors;
    std::string bytes;
    size_t fat_start() const { return SECTOR; }
};
blank_volume make_volume(uint32_t clusters) {
    blank_volume v;
    v.bits = clusters < 4085 ? 12 : 16;
    v.fat_sectors = ((clusters + 2) * v.bits / 8 + SECTOR) / SECTOR;
    uint32_t sectors = 1 + 2 * v.fat_sectors + ROOT_SECTORS + clusters;
    v.bytes.assign((size_t)sectors * SECTOR, '\0');
    std::string &b = v.bytes;
    b.replace(0, 11, "\xEB\x3C\x90MSDOS5.0");
    put(b, 11, SECTOR, 2);
    b[13] = 1; // sectors a cluster
    put(b, 14, 1, 2);
    b[16] = 2;
    put(b, 17, ROOT_ENTRIES, 2);
    put(b, 19, sectors, 2);
    b[21] = (char)0xF8;
    put(b, 22, v.fat_sectors, 2);
    put(b, 24, 63, 2);
    put(b, 26, 16, 2);
    b[38] = 0x29;
    b.replace(43, 19, v.bits == 12 ? "NO NAME    FAT12   " : "NO NAME    FAT16   ");
    b[510] = 0x55;
    b[511] = (char)0xAA;
    for (uint32_t f = 0; f < 2; f++) {
        size_t fat = SECTOR + (size_t)f * v.fat_sectors * SECTOR;
        if (v.bits == 12)
            put(b, fat, 0xFFFFF8, 3);
        else
            put(b, fat, 0xFFFFFFF8, 4);
    }
    return v;
}

// A FAT entry written into both FATs, bytes packed by hand.
void put_entry(blank_volume &v, uint32_t cluster, uint16_t value) {
    for (uint32_t f = 0; f < 2; f++) {
        size_t fat = v.fat_start() + (size_t)f * v.fat_sectors * SECTOR;
        if (v.bits == 16) {
            put(v.bytes, fat + cluster * 2, value, 2);
            continue;
        }
        size_t at = fat + cluster * 3 / 2;
        uint16_t pair = word(v.bytes, at);
        pair = cluster & 1 ? (uint16_t)((pair & 0x000F) | (value & 0xFFF) << 4)
                           : (uint16_t)((pair & 0xF000) | (value & 0xFFF));
        put(v.bytes, at, pair, 2);
    }
}

std::string mtools(std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "MTOOLS_SKIP_CHECK=1"});
    run_result r = run_program(args, "/");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// fsck.fat's verdict: its report, and whether it found the volume sound.
struct fsck_verdict {
    std::string report;
    bool sound;
};
fsck_verdict fsck(const std::string &image) {
    run_result r = run_program({"fsck.fat", "-n", "-v", image}, "/");
    return {r.out + r.err, r.status == 0};
}

std::string bytes_of(size_t size, unsigned seed) {
    std::string b(size, '\0');
    for (size_t i = 0; i < size; i++)
        b[i] = (char)((i * 131 + seed * 7 + i / 512) & 0xFF);
    return b;
}

// The volume with FIRST.DAT (`first` bytes) and SECOND.DAT (700 bytes) copied in by mtools.
struct volume_with_files {
    temp_dir dir;
    blank_volume v;
    std::string image;
    std::string first, second;
    uint16_t first_cluster(const std::string &name11) const {
        for (size_t slot = 0; slot < ROOT_ENTRIES; slot++) {
            size_t at = (1 + 2 * v.fat_sectors) * SECTOR + slot * 32;
            if (v.bytes.compare(at, 11, name11) == 0) return word(v.bytes, at + 26);
        }
        return 0;
    }
    void save() const { write_file(image, v.bytes); }
};
void fill(volume_with_files &w, uint32_t clusters, size_t first = 3 * SECTOR + 1) {
    w.v = make_volume(clusters);
    w.image = w.dir / "v.img";
    w.save();
    w.first = bytes_of(first, 1);
    w.second = bytes_of(700, 2);
    write_file(w.dir / "first", w.first);
    write_file(w.dir / "second", w.second);
    mtools({"mcopy", "-i", w.image, w.dir / "first", "::FIRST.DAT"});
    mtools({"mcopy", "-i", w.image, w.dir / "second", "::SECOND.DAT"});
    w.v.bytes = read_file(w.image);
}

// What the module reads of a file: its bytes, or what is wrong with its chain.
std::string module_reads(const std::string &image, const std::string &name11) {
    fat_volume v;
    std::string problem = open_volume(read_file(image), v);
    if (!problem.empty()) return "no volume: " + problem;
    std::vector<fat_named_entry> entries;
    problem = read_directory(v, 0, entries);
    if (!problem.empty()) return "no root: " + problem;
    for (const fat_named_entry &e : entries) {
        if (e.entry.name11 != name11) continue;
        std::string bytes;
        problem = read_file_bytes(v, e.entry, bytes);
        return problem.empty() ? bytes : "error: " + problem;
    }
    return "no such file";
}

class fat_boundary : public testing::TestWithParam<uint32_t> {};

// 4084 clusters are FAT12, 4085 FAT16: fsck.fat, mtools and the module agree.
TEST_P(fat_boundary, decides_the_fat_width_as_dos_and_reads_what_mtools_wrote) {
    uint32_t clusters = GetParam();
    volume_with_files w;
    fill(w, clusters);
    int bits = clusters < 4085 ? 12 : 16;
    fsck_verdict verdict = fsck(w.image);
    EXPECT_TRUE(verdict.sound) << verdict.report;
    EXPECT_NE(verdict.report.find(std::to_string(bits) + " bit entries"), std::string::npos)
        << verdict.report;
    EXPECT_NE(verdict.report.find(std::to_string(clusters) + " data clusters"), std::string::npos)
        << verdict.report;

    fat_geometry g;
    ASSERT_EQ(geometry_of(read_bpb(w.v.bytes), w.v.bytes.size(), g), "");
    EXPECT_EQ(g.fat_bits, bits);
    EXPECT_EQ(g.cluster_count, clusters);
    EXPECT_TRUE(module_reads(w.image, "FIRST   DAT") == w.first);
    EXPECT_TRUE(module_reads(w.image, "SECOND  DAT") == w.second);
}

INSTANTIATE_TEST_SUITE_P(, fat_boundary, testing::Values(4084u, 4085u),
                         [](const auto &info) { return std::to_string(info.param) + "_clusters"; });

struct chain_end {
    uint32_t clusters;
    uint16_t end;
};
void PrintTo(const chain_end &c, std::ostream *out) {
    *out << c.clusters << " clusters, end " << std::hex << c.end;
}

class fat_chain_end_value : public testing::TestWithParam<chain_end> {};

// FF8h-FFFh (FAT12) and FFF8h-FFFFh (FAT16) all end a chain.
TEST_P(fat_chain_end_value, ends_the_chain) {
    const chain_end &c = GetParam();
    volume_with_files w;
    fill(w, c.clusters);
    uint16_t first = w.first_cluster("FIRST   DAT");
    ASSERT_GE(first, 2);
    put_entry(w.v, first + 3, c.end); // the file's fourth and last cluster
    w.save();
    fsck_verdict verdict = fsck(w.image);
    EXPECT_TRUE(verdict.sound) << verdict.report;
    EXPECT_TRUE(module_reads(w.image, "FIRST   DAT") == w.first);
}

std::vector<chain_end> every_end() {
    std::vector<chain_end> ends;
    for (uint16_t e = 0xFF8; e <= 0xFFF; e++)
        ends.push_back({4084, e});
    for (uint32_t e = 0xFFF8; e <= 0xFFFF; e++)
        ends.push_back({4085, (uint16_t)e});
    return ends;
}

INSTANTIATE_TEST_SUITE_P(, fat_chain_end_value, testing::ValuesIn(every_end()),
                         [](const auto &info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "fat%d_%X",
                                           info.param.clusters < 4085 ? 12 : 16, info.param.end);
                             return std::string(name);
                         });

struct broken_chain {
    const char *name;
    // Breaks the chain of FIRST.DAT (its clusters `first` to `first` + 3) or SECOND.DAT's.
    std::function<void(blank_volume &v, uint16_t first, uint16_t second, uint32_t clusters)> make;
    const char *file;  // the file whose chain is broken, as its 11 bytes
    std::string error; // what the module says
};
void PrintTo(const broken_chain &c, std::ostream *out) {
    *out << c.name;
}

class fat_broken_chain : public testing::TestWithParam<std::tuple<broken_chain, uint32_t>> {};

// A chain that loops, runs into a free or bad cluster, leaves the volume or ends early is an
// error of the file's; fsck.fat finds every one of them too.
TEST_P(fat_broken_chain, is_what_is_wrong_with_the_file) {
    const auto &[c, clusters] = GetParam();
    volume_with_files w;
    fill(w, clusters);
    uint16_t first = w.first_cluster("FIRST   DAT"), second = w.first_cluster("SECOND  DAT");
    c.make(w.v, first, second, clusters);
    w.save();
    EXPECT_FALSE(fsck(w.image).sound);
    std::string error = c.error;
    for (auto [key, value] : {std::pair<std::string, uint32_t>{"{first}", first},
                              {"{last}", clusters + 1},
                              {"{beyond}", clusters + 2}}) {
        size_t at = error.find(key);
        if (at != std::string::npos) error.replace(at, key.size(), std::to_string(value));
    }
    EXPECT_EQ(module_reads(w.image, c.file), "error: " + error);
}

const broken_chain BROKEN_CHAINS[] = {
    {"a_loop",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t) { put_entry(v, first + 3, first); },
     "FIRST   DAT", "its cluster chain loops back to cluster {first}"},
    {"a_loop_onto_itself",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t) { put_entry(v, first, first); },
     "FIRST   DAT", "its cluster chain loops back to cluster {first}"},
    {"into_a_free_cluster",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t) { put_entry(v, first + 1, 0); },
     "FIRST   DAT", "its cluster chain leads to a free cluster"},
    {"into_a_bad_cluster",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t) { put_entry(v, first + 1, 0xFFF7); },
     "FIRST   DAT", "its cluster chain leads to a cluster marked bad"},
    {"out_of_the_volume",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t clusters) {
         put_entry(v, first + 1, (uint16_t)(clusters + 2));
     },
     "FIRST   DAT",
     "its cluster chain leads out of the volume, to cluster {beyond} of 2 to {last}"},
    {"ending_before_its_bytes",
     [](blank_volume &v, uint16_t first, uint16_t, uint32_t) { put_entry(v, first + 2, 0xFFFF); },
     "FIRST   DAT", "its cluster chain ends before its 1537 bytes"},
};

INSTANTIATE_TEST_SUITE_P(, fat_broken_chain,
                         testing::Combine(testing::ValuesIn(BROKEN_CHAINS),
                                          testing::Values(4084u, 4085u)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_fat" +
                                    (std::get<1>(info.param) < 4085 ? "12" : "16");
                         });

// Two files whose chains meet: the second to claim the cluster is told which file has it.
TEST(fat_claims, tell_chains_that_meet) {
    volume_with_files w;
    fill(w, 4085);
    uint16_t first = w.first_cluster("FIRST   DAT"), second = w.first_cluster("SECOND  DAT");
    // SECOND.DAT's two clusters give way to FIRST.DAT's last two.
    put_entry(w.v, second, 0);
    put_entry(w.v, second + 1, 0);
    put(w.v.bytes, (1 + 2 * w.v.fat_sectors) * SECTOR + 32 + 26, first + 2, 2);
    w.save();
    EXPECT_FALSE(fsck(w.image).sound);
    fat_volume v;
    ASSERT_EQ(open_volume(read_file(w.image), v), "");
    fat_claims claims;
    std::vector<uint32_t> a, b;
    ASSERT_EQ(cluster_chain(v.bytes, v.g, first, 1537, a), "");
    ASSERT_EQ(cluster_chain(v.bytes, v.g, first + 2, 700, b), "");
    EXPECT_EQ(claim_clusters(claims, v.g, a, "FIRST.DAT"), "");
    EXPECT_EQ(claim_clusters(claims, v.g, b, "SECOND.DAT"),
              "its cluster chain shares cluster " + std::to_string(first + 2) + " with FIRST.DAT");
}

} // namespace
