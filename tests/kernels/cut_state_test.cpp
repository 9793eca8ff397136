// The run after a power cut, on each real kernel: drive C as a cut between two writes of one DOS
// call of an installation leaves it, made from the disk of a completed installation
// (cut_states.h), then INSTALL.COM from the floppy once more. Each state is one that the
// power-cut lane records on a kernel:
// - a copy's entry on the disk before its FAT (FreeDOS writes a new file's entry first): the
//   run deletes it before it hands out a cluster, and ends as a run over a complete installation;
// - ~CFGOLD.SYS's clusters freed and its entry still there (MS-DOS frees the FAT first): the same;
// - C:\RUV's entry pointing at cluster 0, which DOS takes for the root (MS-DOS writes the entry
//   before the folder has a cluster), or at a cluster that the FAT calls free and that holds a
//   deleted file's text (FreeDOS writes the entry before the FAT and the folder): the run stops
//   before it writes anything, with the line that asks for CHKDSK /F, and drive C stays as it was.
// Each state runs on the kernel that leaves it.
#include <gtest/gtest.h>

#include <sstream>

#include "cut_states.h"
#include "harness.h"
#include "installer_texts.h"

namespace {

using namespace installer_texts;

// A CONFIG.SYS of about 200 bytes, as the lane's first case.
std::string users_config() {
    std::string text = "FILES=30\r\nBUFFERS=15\r\nBREAK=ON\r\nLASTDRIVE=Z\r\n";
    for (int n = 1; text.size() < 160; n++)
        text += "REM line 000" + std::to_string(n) + " of the configuration of this PC\r\n";
    return text;
}

const std::string STALE_TEXT = "REM a deleted file's text\r\nDEVICE=C:\\OLD\\QZ5M040A.SYS\r\n";

enum class ending { completes, stops };

struct cut_state {
    const char *name;
    void (*make)(drive_image &);
    ending ends;
    dos_kernel left_by; // the kernel whose write order leaves it
};

const cut_state CUT_STATES[] = {
    {"copy_entry_before_its_fat",
     [](drive_image &c) {
         fat_dir_entry driver = c.entry("RUV\\QZ5M120A.SYS");
         fat_dir_entry companion = c.entry("RUV\\RUVIN120.COM");
         c.free_chain(driver.first_cluster);
         c.free_chain(companion.first_cluster);
         c.delete_entry("RUV\\RUVIN120.COM");
         driver.name11 = name11_of("QZ5M120A.NEW");
         c.set_entry("RUV\\QZ5M120A.SYS", driver);
     },
     ending::completes, dos_kernel::freedos},
    {"old_config_freed_before_its_entry",
     [](drive_image &c) {
         fat_dir_entry old = c.entry("CONFIG.SYS");
         old.name11 = name11_of("~CFGOLD.SYS");
         old.first_cluster = (uint16_t)c.first_free_cluster();
         old.size = (uint32_t)users_config().size();
         c.add_root_entry(old);
     },
     ending::completes, dos_kernel::msdos},
    {"folder_entry_at_cluster_0",
     [](drive_image &c) {
         fat_dir_entry ruv = c.entry("RUV");
         ruv.first_cluster = 0;
         c.set_entry("RUV", ruv);
     },
     ending::stops, dos_kernel::msdos},
    {"folder_entry_at_a_free_cluster_of_old_text",
     [](drive_image &c) {
         uint32_t free = c.first_free_cluster();
         c.fill_cluster(free, STALE_TEXT);
         fat_dir_entry ruv = c.entry("RUV");
         ruv.first_cluster = (uint16_t)free;
         c.set_entry("RUV", ruv);
     },
     ending::stops, dos_kernel::freedos},
};

std::string listing(const std::map<std::string, std::string> &files) {
    std::ostringstream out;
    for (const auto &[path, bytes] : files)
        out << path << " (" << bytes.size() << " bytes)\n";
    return out.str();
}

// INSTALL.COM from the sample floppy on drive C as the image `c_image` holds it, kept afterwards
// in `kept`. No CHKDSK: the drive is damaged on purpose.
run_result install_on_image(dos_kernel kernel, const std::string &c_image, const std::string &kept,
                            const temp_dir &dir) {
    run_result tool =
        run_program({source_dir() + "/tools/dos-run", "--kernel", kernel_name(kernel), "--c-image",
                     c_image, "--keep-c", kept, "--dist", build_dir() + "/ruvdisk.img", "--build",
                     build_dir(), "--out", dir / "out.txt"},
                    dir.path());
    if (tool.status != 0) throw std::runtime_error("dos-run failed: " + tool.err + tool.out);
    std::string text = tool.out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    run_result run;
    run.status = std::stoi(text.substr(text.find_last_of('\n') + 1));
    run.out = read_file(dir / "out.txt");
    return run;
}

class run_after_a_cut : public testing::TestWithParam<dos_kernel> {};

TEST_P(run_after_a_cut, ends_as_a_whole_installation_or_stops_before_it_writes) {
    dos_kernel kernel = GetParam();
    temp_dir dir;
    make_dir(dir / "c");
    write_file(dir / "c/CONFIG.SYS", users_config());
    run_result first = run_dos(kernel, build_dir() + "/ruvdisk.img", dir / "c", "5.0",
                               {"--keep-c", dir / "installed.img"});
    ASSERT_EQ(first.status, 0) << first.out;
    const drive_image installed(dir / "installed.img");
    // What a run over the complete installation leaves: the same, and ~TMP.SYS the first pass's
    // result over a CONFIG.SYS that loads SHARE already, which is CONFIG.SYS itself.
    std::map<std::string, std::string> whole = installed.files();
    ASSERT_TRUE(whole.count("RUV/QZ5M120A.SYS")) << listing(whole);
    whole["~TMP.SYS"] = whole["CONFIG.SYS"];
    for (const cut_state &state : CUT_STATES) {
        if (state.left_by != kernel) continue;
        SCOPED_TRACE(state.name);
        drive_image cut = installed;
        state.make(cut);
        EXPECT_NE(cut.fsck_findings(), "") << "the state made is no damage that fsck.fat sees";
        cut.save(dir / "cut.img");
        run_result second = install_on_image(kernel, dir / "cut.img", dir / "after.img", dir);
        drive_image after(dir / "after.img");
        if (state.ends == ending::completes) {
            EXPECT_EQ(second.status, 0);
            EXPECT_EQ(second.out, COMPLETED);
            EXPECT_EQ(listing(after.files()), listing(whole));
            EXPECT_TRUE(after.files() == whole) << "a file's bytes differ";
            EXPECT_EQ(after.fsck_findings(), "");
        } else {
            EXPECT_EQ(second.status, 1);
            EXPECT_EQ(second.out, until_capacity(MSDOS_5) + error_line(damaged(DEST_DIR)));
            EXPECT_TRUE(after.volume() == cut.volume()) << "drive C changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, run_after_a_cut, testing::ValuesIn(dos_kernels()),
                         [](const auto &info) { return kernel_name(info.param); });

} // namespace
