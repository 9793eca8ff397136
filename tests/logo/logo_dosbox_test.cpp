// DOSBox against the PC model: INSTDUMP.COM, the DOS test build, saves the screen to
// C:\SCREEN.DMP just before it leaves graphics mode; vga-dump-png makes a PNG of it, and that
// PNG must be install-sim's screenshot of the same distribution, pixel for pixel. The dump's
// planes, palette registers and DAC are compared with the model's as well.
#include <gtest/gtest.h>

#include <cstring>

#include "installer_texts.h"
#include "logo_images.h"
#include "logo_model.h"

namespace {

struct dosbox_case {
    const char *name;
    std::string (*logo)();
};

std::string sample_logo() {
    return read_file(build_dir() + "/dist/RUVLOGO.BMP");
}
// Odd width, two chunks, and a file that ends before the last row.
std::string odd_width_logo() {
    return make_logo(601, 110, pattern_bytes(32000));
}
// Wider and taller than the screen, an odd width: rows of 501 bytes whose chunk seams fall
// inside video-memory bytes, and a file that ends inside a byte of row 121 (at x = 202).
std::string wide_tall_logo() {
    return make_logo(1001, 520, pattern_bytes(200000));
}

void PrintTo(const dosbox_case &c, std::ostream *out) {
    *out << c.name;
}

class dosbox_dump : public testing::TestWithParam<dosbox_case> {};

TEST_P(dosbox_dump, matches_the_model) {
    std::string logo = GetParam().logo();
    temp_dir dir;
    make_distribution(dir / "dist", &logo);
    make_dir(dir / "dos-c");
    make_dir(dir / "sim-c");

    run_result dos = run_dosbox(dir / "dist", dir / "dos-c", "5.0", {"--program", "INSTDUMP.COM"});
    ASSERT_EQ(dos.status, 0) << dos.out;
    ASSERT_TRUE(file_exists(dir / "dos-c/SCREEN.DMP")) << "no screen dump on drive C";
    run_result convert = run_program(
        {vga_dump_png_program(), dir / "dos-c/SCREEN.DMP", dir / "dos.png"}, dir.path());
    ASSERT_EQ(convert.status, 0) << convert.err;

    run_result sim =
        run_sim(dir / "dist", {"--drive-c", dir / "sim-c", "--screenshot", dir / "sim.png"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(image_difference(read_png(dir / "dos.png"), read_png(dir / "sim.png")), "");

    std::unique_ptr<vga_screen> dump = parse_screen_dump(read_file(dir / "dos-c/SCREEN.DMP"));
    logo_run model = run_show_logo(logo);
    ASSERT_TRUE(model.graphics);
    EXPECT_EQ(frame_difference(*dump, frame_of(*model.screen)), "") << "DOSBox against the model";
    EXPECT_EQ(frame_difference(*dump, expected_logo(logo)), "") << "DOSBox against the reference";
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(std::memcmp(dump->planes[p], model.screen->planes[p], VGA_PLANE_SIZE), 0)
            << "plane " << p;
    for (int v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(dump->dac[v][c], model.screen->dac[v][c]) << "DAC entry " << v << "." << c;
}

INSTANTIATE_TEST_SUITE_P(, dosbox_dump,
                         testing::Values(dosbox_case{"sample_distribution", sample_logo},
                                         dosbox_case{"odd_width_short_file", odd_width_logo},
                                         dosbox_case{"wide_tall_short_file", wide_tall_logo}),
                         [](const testing::TestParamInfo<dosbox_case> &info) {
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
