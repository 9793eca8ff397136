// DOSBox against the PC model: the DOS test build's screen dump must be the model's screen (see
// dump_comparison.h); without a logo, no graphics mode and no dump.
#include <gtest/gtest.h>

#include "dump_comparison.h"
#include "installer_texts.h"
#include "logo_images.h"
#include "logo_model.h"

namespace {

// Wider and taller than the screen, an odd width: rows of 501 bytes whose chunk seams fall
// inside video-memory bytes, and a file that ends inside a byte of row 121 (at x = 202).
std::string wide_tall_logo() {
    return make_logo(1001, 520, pattern_bytes(200000));
}

std::vector<dump_case> dosbox_cases() {
    std::vector<dump_case> cases = dump_cases();
    cases.push_back({"wide_tall_short_file", wide_tall_logo});
    return cases;
}

run_result run_dump_under_dosbox(const std::string &dist, const std::string &drive_c) {
    return run_dosbox(dist, drive_c, "5.0", {"--program", "INSTDUMP.COM"});
}

class dosbox_dump : public testing::TestWithParam<dump_case> {};

TEST_P(dosbox_dump, matches_the_model) {
    const dump_case &c = GetParam();
    expect_dump_matches_model(c.logo(), run_dump_under_dosbox, "DOSBox",
                              c.same_as ? c.same_as() : "");
}

INSTANTIATE_TEST_SUITE_P(, dosbox_dump, testing::ValuesIn(dosbox_cases()),
                         [](const testing::TestParamInfo<dump_case> &info) {
                             return std::string(info.param.name);
                         });

TEST(dosbox_no_logo, no_graphics_mode_no_dump) {
    temp_dir dir;
    make_distribution(dir / "dist", nullptr);
    make_dir(dir / "c");
    run_result dos = run_dosbox(dir / "dist", dir / "c", "5.0", {"--program", "INSTDUMP.COM"});
    EXPECT_EQ(dos.status, 0) << dos.out;
    EXPECT_NE(dos.out.find(installer_texts::COMPLETION_LINE), std::string::npos) << dos.out;
    for (const std::string &name : list_dir(dir / "c"))
        EXPECT_NE(name, "SCREEN.DMP") << "a screen dump was written: graphics mode was entered";
}

} // namespace
