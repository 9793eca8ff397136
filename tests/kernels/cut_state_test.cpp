// The run after a power cut: drive C as a cut between two writes of one DOS call of an
// installation leaves it, made from the disk of a completed installation (tests/support/c_image.h),
// then INSTALL.COM from the floppy once more. Each state is one that the power-cut lane records on
// a kernel:
// - a copy's entry on the disk before its FAT (FreeDOS writes a new file's entry first): the
//   run deletes it before it hands out a cluster, and ends as a run over a complete installation;
// - ~CFGOLD.SYS's clusters freed and its entry still there (MS-DOS frees the FAT first): the same;
// - C:\RUV's entry pointing at cluster 0, which DOS takes for the root (MS-DOS writes the entry
//   before the folder has a cluster), or at a cluster that the FAT calls free and that holds a
//   deleted file's text (FreeDOS writes the entry before the FAT and the folder): the run stops
//   before it writes anything, with the line that asks for CHKDSK /F, and drive C stays as it was.
// The model (install-sim --c-image, MS-DOS 4.00's answers) runs every state; each kernel the
// states that its own write order leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "c_image.h"
#include "harness.h"
#include "installer_texts.h"

namespace {

using namespace installer_texts;

const std::string STALE_TEXT = "REM a deleted file's text\r\nDEVICE=C:\\OLD\\QZ5M040A.SYS\r\n";

enum class ending { completes, stops };

// The user's CONFIG.SYS before the first installation, as the power-cut lane's cases make it:
// four settings lines, then numbered REM lines up to about `bytes` bytes; "" for none.
std::string users_config(size_t bytes) {
    if (bytes == 0) return "";
    if (bytes < 200) return CONFIG_SYS_186;
    std::string text = "FILES=30\r\nBUFFERS=15\r\nBREAK=ON\r\nLASTDRIVE=Z\r\n";
    for (int n = 1; text.size() + 48 < bytes; n++) {
        char line[64];
        std::snprintf(line, sizeof line, "REM line %04d of the configuration of this PC\r\n", n);
        text += line;
    }
    return text;
}

struct cut_state {
    const char *name;
    void (*make)(c_image &);
    ending ends;
    dos_kernel left_by;        // the kernel whose write order leaves it
    bool needs_config = false; // a state of a rewrite: there was a CONFIG.SYS before
};

void free_chain(c_image &c, uint16_t first) {
    for (uint32_t cluster : c.chain(first))
        c.set_fat(cluster, FAT_FREE);
}

// The lowest cluster that the FAT calls free: where a run hands out its first.
uint32_t first_free_cluster(const c_image &c) {
    for (uint32_t cluster = 2; cluster < c.g().cluster_count + 2; cluster++)
        if (c.fat(cluster) == FAT_FREE) return cluster;
    throw std::runtime_error("no free cluster");
}

const cut_state CUT_STATES[] = {
    {"copy_entry_before_its_fat",
     [](c_image &c) {
         fat_named_entry driver = c.entry("RUV\\QZ5M120A.SYS");
         fat_named_entry companion = c.entry("RUV\\RUVIN120.COM");
         free_chain(c, driver.entry.first_cluster);
         free_chain(c, companion.entry.first_cluster);
         companion.entry.name11[0] = (char)SLOT_DELETED;
         c.put(companion);
         // Its clusters the first that the next run hands out, whatever kernel wrote it.
         driver.entry.name11 = name11_of("QZ5M120A.NEW");
         driver.entry.first_cluster = (uint16_t)first_free_cluster(c);
         c.put(driver);
     },
     ending::completes, dos_kernel::freedos},
    {"old_config_freed_before_its_entry",
     [](c_image &c) {
         // ~TMP.SYS, the first pass's result, is as long as the old file and its SHARE line.
         fat_dir_entry old = c.entry("CONFIG.SYS").entry;
         old.name11 = name11_of("~CFGOLD.SYS");
         old.first_cluster = (uint16_t)first_free_cluster(c);
         old.size = c.entry("~TMP.SYS").entry.size;
         c.add(0, old);
     },
     ending::completes, dos_kernel::msdos, true},
    {"folder_entry_at_cluster_0",
     [](c_image &c) {
         fat_named_entry ruv = c.entry("RUV");
         ruv.entry.first_cluster = 0;
         c.put(ruv);
     },
     ending::stops, dos_kernel::msdos},
    {"folder_entry_at_a_free_cluster_of_old_text",
     [](c_image &c) {
         uint32_t free = first_free_cluster(c);
         std::string text;
         while (text.size() < c.g().cluster_bytes)
             text += STALE_TEXT;
         c.put_cluster(free, text);
         fat_named_entry ruv = c.entry("RUV");
         ruv.entry.first_cluster = (uint16_t)free;
         c.put(ruv);
     },
     ending::stops, dos_kernel::freedos},
};

std::string listing(const std::map<std::string, std::string> &files) {
    std::ostringstream out;
    for (const auto &[path, bytes] : files)
        out << path << " (" << bytes.size() << " bytes)\n";
    return out.str();
}

// A run of INSTALL.COM from the sample floppy on the drive C of an image, changed in place.
using install_on = std::function<run_result(const std::string &image)>;

// The completed installation over a user's CONFIG.SYS of about `config_bytes` bytes (0: none),
// then each state that `wanted` takes made from it and the installer run again on it.
void run_after_each_cut(const install_on &install, size_t config_bytes,
                        const std::function<bool(const cut_state &)> &wanted) {
    temp_dir dir;
    make_dir(dir / "from");
    if (config_bytes) write_file(dir / "from/CONFIG.SYS", users_config(config_bytes));
    make_c_image(dir / "installed.img", dir / "from");
    run_result first = install(dir / "installed.img");
    ASSERT_EQ(first.status, 0) << first.out;
    // What a run over the complete installation leaves: the same, ~TMP.SYS the first pass's result
    // over a CONFIG.SYS that loads SHARE already, which is CONFIG.SYS itself.
    std::map<std::string, std::string> whole = c_image(dir / "installed.img").files();
    ASSERT_TRUE(whole.count("RUV/QZ5M120A.SYS")) << listing(whole);
    whole["~TMP.SYS"] = whole["CONFIG.SYS"];
    for (const cut_state &state : CUT_STATES) {
        if (!wanted(state) || (state.needs_config && !config_bytes)) continue;
        SCOPED_TRACE(state.name);
        copy_file(dir / "installed.img", dir / "cut.img");
        c_image cut(dir / "cut.img");
        state.make(cut);
        cut.save();
        EXPECT_NE(cut.problems(), "") << "the state made is no damage that fsck.fat would see";
        copy_file(dir / "cut.img", dir / "again.img");
        run_result again = install(dir / "again.img");
        c_image after(dir / "again.img");
        if (state.ends == ending::completes) {
            EXPECT_EQ(again.status, 0);
            EXPECT_EQ(again.out, COMPLETED);
            EXPECT_EQ(listing(after.files()), listing(whole));
            EXPECT_TRUE(after.files() == whole) << "a file's bytes differ";
            EXPECT_EQ(after.problems(), "");
        } else {
            EXPECT_EQ(again.status, 1);
            EXPECT_EQ(again.out, until_capacity(MSDOS_5) + error_line(damaged(DEST_DIR)));
            EXPECT_TRUE(read_file(dir / "again.img") == read_file(dir / "cut.img"))
                << "drive C changed";
        }
    }
}

// On the model, over each CONFIG.SYS of the power-cut lane's cases.
class run_after_a_cut_on_model : public testing::TestWithParam<size_t> {};

TEST_P(run_after_a_cut_on_model, ends_as_a_whole_installation_or_stops_before_it_writes) {
    run_after_each_cut(
        [](const std::string &image) { return run_sim_on_image(build_dir() + "/dist", image, ""); },
        GetParam(), [](const cut_state &) { return true; });
}

INSTANTIATE_TEST_SUITE_P(, run_after_a_cut_on_model, testing::Values(186, 5120, 40960, 0),
                         [](const auto &info) {
                             return info.param ? "config_of_" + std::to_string(info.param)
                                               : std::string("no_config");
                         });

class run_after_a_cut : public testing::TestWithParam<dos_kernel> {};

TEST_P(run_after_a_cut, ends_as_a_whole_installation_or_stops_before_it_writes) {
    const dos_kernel kernel = GetParam();
    run_after_each_cut(
        [kernel](const std::string &image) {
            return run_dos_on_image(kernel, build_dir() + "/ruvdisk.img", image, "");
        },
        186, [kernel](const cut_state &s) { return s.left_by == kernel; });
}

INSTANTIATE_TEST_SUITE_P(, run_after_a_cut, testing::ValuesIn(dos_kernels()),
                         [](const auto &info) { return kernel_name(info.param); });

} // namespace
