// INSTALL.COM on each real DOS kernel under QEMU, drive C a real FAT16 disk of 2 KB clusters: the
// CONFIG.SYS copy back on a drive C that runs out of room, a write-protected drive C, a
// read-only CONFIG.SYS. CONFIG.SYS is never left cut: it is the old file or the new one. The
// first two also against the PC model with the same drive C.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "harness.h"
#include "installer_texts.h"

namespace {

using tree = std::map<std::string, std::string>;

using namespace installer_texts;

const std::string DEVICE_120 = DEVICE_LINE;

// 2040 bytes, one cluster; the first pass's result (~TMP.SYS) takes two, and so does the new file.
const std::string OLD_CONFIG = "FILES=30\r\nrem " + std::string(2024, '-') + "\r\n";
const std::string FIRST_PASS = OLD_CONFIG + DEVICE_120;
const std::string REWRITTEN_CONFIG = SHARE_LINE + FIRST_PASS;

// INSTALL.COM with a driver and a companion program of one cluster each.
void make_small_distribution(const std::string &folder) {
    make_dir(folder);
    copy_file(build_dir() + "/dist/INSTALL.COM", folder + "/INSTALL.COM");
    write_file(folder + "/QZ5M120A.SYS", "driver\r\n");
    write_file(folder + "/RUVIN120.COM", "companion\r\n");
}

std::string sample_distribution() {
    return build_dir() + "/dist";
}

// The last line of standard output, without its CR LF.
std::string last_line(const std::string &out) {
    std::string text = out.substr(0, out.size() >= 2 ? out.size() - 2 : 0);
    size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

std::string describe(const std::string &config) {
    if (config == OLD_CONFIG) return "the old file";
    if (config == REWRITTEN_CONFIG) return "the new file";
    return std::to_string(config.size()) + " bytes, neither the old file nor the new one";
}

// ---- The copy back running out of room ----

// Drive C holds the 2040-byte CONFIG.SYS and `free_clusters` free clusters of 2 KB. The first
// pass needs 2 of them, the copy back 2 more (the new file is written whole beside the old one,
// whose cluster comes free when the new one has taken its name), c:\ruv, the driver and the
// companion program 1 each.
struct room_case {
    std::string name;
    int free_clusters;
    bool new_config; // CONFIG.SYS is the new file afterwards (else the old one)
    int status;
};

room_case room(int free_clusters, bool new_config, int status) {
    return {"free_clusters_" + std::to_string(free_clusters), free_clusters, new_config, status};
}

class copy_back_out_of_room : public testing::TestWithParam<on_kernel<room_case>> {};

// Also against the PC model with the same free space: standard output, status, drive C.
TEST_P(copy_back_out_of_room, config_sys_old_or_new_never_cut) {
    const dos_kernel kernel = GetParam().kernel;
    const room_case &c = GetParam().c;
    temp_dir dir;
    make_small_distribution(dir / "dist");
    make_dir(dir / "c");
    write_file(dir / "c/CONFIG.SYS", OLD_CONFIG);
    std::string free_bytes = std::to_string(c.free_clusters * 2048);
    run_result dos = run_dos(kernel, dir / "dist", dir / "c", "5.0", {"--free", free_bytes});

    std::string config = read_file(dir / "c/CONFIG.SYS");
    EXPECT_TRUE(config == OLD_CONFIG || config == REWRITTEN_CONFIG)
        << "CONFIG.SYS: " << describe(config);
    EXPECT_EQ(describe(c.new_config ? REWRITTEN_CONFIG : OLD_CONFIG), describe(config));
    EXPECT_EQ(c.status, dos.status) << dos.out;
    if (dos.status == 0)
        EXPECT_EQ(COMPLETED, dos.out);
    else
        EXPECT_EQ(last_line(dos.out).rfind("*** ERROR: ", 0), 0u) << dos.out;

    make_dir(dir / "model-c");
    write_file(dir / "model-c/CONFIG.SYS", OLD_CONFIG);
    run_result model = run_sim(dir / "dist", {"--drive-c", dir / "model-c", "--dos-version", "5.0",
                                              "--disk-free", free_bytes});
    const std::string where = kernel_title(kernel);
    EXPECT_EQ(model.out, dos.out) << "standard output, model then " << where;
    EXPECT_EQ(model.status, dos.status) << "exit status, model then " << where;
    EXPECT_TRUE(read_tree(dir / "model-c") == read_tree(dir / "c"))
        << "drive C differs between the model and " << where;
}

INSTANTIATE_TEST_SUITE_P(, copy_back_out_of_room,
                         testing::ValuesIn(on_each_kernel(std::vector<room_case>{
                             room(0, false, 1), room(1, false, 1), room(2, false, 1),
                             room(3, false, 1), room(4, true, 1), room(5, true, 1),
                             room(6, true, 0)})),
                         [](const auto &info) { return kernel_case_name(info.param); });

class copy_back : public testing::TestWithParam<dos_kernel> {};
class read_only_config : public testing::TestWithParam<dos_kernel> {};

// Two clusters free: ~TMP.SYS takes both, and the new file does not fit beside the old one. The
// check comes before anything else is written.
TEST_P(copy_back, new_file_that_does_not_fit_leaves_config_sys_as_it_was) {
    temp_dir dir;
    make_dir(dir / "c");
    write_file(dir / "c/CONFIG.SYS", OLD_CONFIG);
    run_result dos =
        run_dos(GetParam(), sample_distribution(), dir / "c", "5.0", {"--free", "4096"});
    EXPECT_EQ(until_capacity(MSDOS_5) + error_line(WRITE_OUTFILE_ON_C), dos.out);
    EXPECT_EQ(1, dos.status);
    EXPECT_TRUE(read_tree(dir / "c") ==
                (tree{{"CONFIG.SYS", OLD_CONFIG}, {"~TMP.SYS", FIRST_PASS}}))
        << "CONFIG.SYS: " << describe(read_file(dir / "c/CONFIG.SYS"));
}

// ---- A write-protected drive C ----

// The installer's own INT 24h handler answers the write-protect error: "fail" from DOS 3.0 on,
// "ignore" before (DOS 2.x has no "fail"). With "ignore" DOS reports the call done although
// nothing reached the disk; the installer takes it as failed all the same, so every version
// ends at the first file it creates, with the error line of the CONFIG.SYS update. The model's
// write-protected drive C (install-sim --write-protect) gives the same.
struct protected_case {
    const char *name;
    const char *dos_version;
    std::string system;
    bool config; // drive C holds a CONFIG.SYS
};

class write_protected_drive_c : public testing::TestWithParam<on_kernel<protected_case>> {};

TEST_P(write_protected_drive_c, error_line_and_nothing_changed) {
    const dos_kernel kernel = GetParam().kernel;
    const protected_case &c = GetParam().c;
    temp_dir dir;
    for (const char *drive : {"c", "model-c"}) {
        make_dir(dir / drive);
        if (c.config) write_file(dir / drive + "/CONFIG.SYS", "files=30\r\n");
    }
    tree before = read_drive(dir / "c");
    run_result dos =
        run_dos(kernel, sample_distribution(), dir / "c", c.dos_version, {"--write-protect"});
    run_result model =
        run_sim(sample_distribution(),
                {"--drive-c", dir / "model-c", "--dos-version", c.dos_version, "--write-protect"});
    for (const run_result *run : {&dos, &model}) {
        const std::string where = run == &dos ? kernel_title(kernel) : "the model";
        EXPECT_EQ(until_capacity(c.system) + error_line(OPEN_OUTFILE_ON_C), run->out) << where;
        EXPECT_EQ(1, run->status) << where;
    }
    EXPECT_TRUE(read_drive(dir / "c") == before)
        << "drive C was changed on " << kernel_title(kernel);
    EXPECT_TRUE(read_drive(dir / "model-c") == before) << "drive C was changed on the model";
}

INSTANTIATE_TEST_SUITE_P(, write_protected_drive_c,
                         testing::ValuesIn(on_each_kernel(std::vector<protected_case>{
                             {"config_fail", "5.0", MSDOS_5, true},
                             {"no_config_fail", "5.0", MSDOS_5, false},
                             {"config_ignore_dos2", "2.11", "OS/2 ver.2.11\n", true},
                             {"no_config_ignore_dos2", "2.11", "OS/2 ver.2.11\n", false}})),
                         [](const auto &info) { return kernel_case_name(info.param); });

// ---- A read-only CONFIG.SYS ----

// The kernel refuses to open it for writing: the first pass has filled ~TMP.SYS, CONFIG.SYS keeps
// its bytes and its read-only attribute (the copy back clears the host's owner-write bit).
TEST_P(read_only_config, config_sys_kept_with_its_attribute) {
    temp_dir dir;
    make_dir(dir / "c");
    write_file(dir / "c/CONFIG.SYS", "files=30\r\n");
    run_result dos =
        run_dos(GetParam(), sample_distribution(), dir / "c", "5.0", {"--attrib", "CONFIG.SYS=R"});
    EXPECT_EQ(until_capacity(MSDOS_5) + error_line(OPEN_OUTFILE_ON_C), dos.out);
    EXPECT_EQ(1, dos.status);
    EXPECT_TRUE(read_tree(dir / "c") ==
                (tree{{"CONFIG.SYS", "files=30\r\n"}, {"~TMP.SYS", "files=30\r\n" + DEVICE_120}}));
    struct stat st {};
    ASSERT_EQ(stat((dir / "c/CONFIG.SYS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u) << "CONFIG.SYS lost its read-only attribute";
}

INSTANTIATE_TEST_SUITE_P(, copy_back, testing::ValuesIn(dos_kernels()),
                         [](const auto &info) { return kernel_name(info.param); });
INSTANTIATE_TEST_SUITE_P(, read_only_config, testing::ValuesIn(dos_kernels()),
                         [](const auto &info) { return kernel_name(info.param); });

} // namespace
