#include "dump_comparison.h"

#include <cstring>
#include <gtest/gtest.h>

#include "logo_images.h"
#include "logo_model.h"

void expect_dump_matches_model(const std::string &logo, const dump_runner &run_dump,
                               const std::string &emulator) {
    temp_dir dir;
    make_distribution(dir / "dist", &logo);
    make_dir(dir / "dos-c");
    make_dir(dir / "sim-c");

    run_result dos = run_dump(dir / "dist", dir / "dos-c");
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
    EXPECT_EQ(frame_difference(*dump, frame_of(*model.screen)), "")
        << emulator << " against the model";
    EXPECT_EQ(frame_difference(*dump, expected_logo(logo)), "")
        << emulator << " against the reference";
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(std::memcmp(dump->planes[p], model.screen->planes[p], VGA_PLANE_SIZE), 0)
            << "plane " << p;
    for (int v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(dump->dac[v][c], model.screen->dac[v][c]) << "DAC entry " << v << "." << c;
}

std::string sample_logo() {
    return read_file(build_dir() + "/dist/RUVLOGO.BMP");
}

std::string odd_width_logo() {
    return make_logo(601, 110, pattern_bytes(32000));
}
