// FreeDOS under QEMU against the PC model: INSTDUMP.COM, the DOS test build, saves the screen to
// C:\SCREEN.DMP just before it leaves graphics mode, here on QEMU's VGA with mode 12h set by its
// VGA BIOS. The dump's picture (through vga-dump-png), planes, palette registers and DAC must be
// the model's. QEMU's VGA BIOS loads the DAC as a real VGA's does for the 16-colour modes, the 64
// EGA colours and zeros above, and so does the model.
#include <gtest/gtest.h>

#include <cstring>

#include "logo_images.h"
#include "logo_model.h"

namespace {

struct freedos_case {
    const char *name;
    std::string (*logo)();
};

void PrintTo(const freedos_case &c, std::ostream *out) {
    *out << c.name;
}

std::string sample_logo() {
    return read_file(build_dir() + "/dist/RUVLOGO.BMP");
}
// Odd width, two chunks, and a file that ends before the last row.
std::string odd_width_logo() {
    return make_logo(601, 110, pattern_bytes(32000));
}

class logo_dump : public testing::TestWithParam<freedos_case> {};

TEST_P(logo_dump, matches_the_model) {
    std::string logo = GetParam().logo();
    temp_dir dir;
    make_distribution(dir / "dist", &logo);
    make_dir(dir / "dos-c");
    make_dir(dir / "sim-c");

    run_result dos = run_freedos(dir / "dist", dir / "dos-c", "5.0", {"--program", "INSTDUMP.COM"});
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
    EXPECT_EQ(frame_difference(*dump, frame_of(*model.screen)), "") << "FreeDOS against the model";
    EXPECT_EQ(frame_difference(*dump, expected_logo(logo)), "") << "FreeDOS against the reference";
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(std::memcmp(dump->planes[p], model.screen->planes[p], VGA_PLANE_SIZE), 0)
            << "plane " << p;
    for (int v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(dump->dac[v][c], model.screen->dac[v][c]) << "DAC entry " << v << "." << c;
}

INSTANTIATE_TEST_SUITE_P(, logo_dump,
                         testing::Values(freedos_case{"sample_distribution", sample_logo},
                                         freedos_case{"odd_width_short_file", odd_width_logo}),
                         [](const testing::TestParamInfo<freedos_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
