// vga-dump-png on dumps made here, and install-sim's screenshot with and without a logo.
#include <gtest/gtest.h>

#include "installer_texts.h"
#include "logo_images.h"
#include "logo_model.h"

namespace {

// The RGB of a dump worked out here: pixel value -> palette register -> DAC entry (6 bits,
// 0 to 63) -> 0 to 255.
rgb_image expected_rgb(const vga_screen &screen) {
    rgb_image image;
    image.width = SCREEN_W;
    image.height = SCREEN_H;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++)
            for (int c = 0; c < 3; c++)
                image.rgb.push_back((
                    uint8_t)(screen.dac[screen.palette[screen_pixel(screen, x, y)]][c] * 255 / 63));
    return image;
}

// A drawn logo with an uncommon palette and a DAC unlike the BIOS's, so that the tool can only
// get the colours right through the dump's own registers.
std::unique_ptr<vga_screen> sample_screen() {
    logo_run run = run_show_logo(make_logo(600, 110, pattern_bytes(33000)));
    if (!run.graphics) throw std::runtime_error("the logo step did not enter graphics mode");
    for (int v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++)
            run.screen->dac[v][c] = (uint8_t)((v * 5 + c * 17) % 64);
    return std::move(run.screen);
}

TEST(vga_dump_png, png_shows_palette_and_dac_of_the_dump) {
    temp_dir dir;
    std::unique_ptr<vga_screen> screen = sample_screen();
    write_file(dir / "SCREEN.DMP", screen_dump_bytes(*screen));
    run_result tool = run_program({vga_dump_png_program(), "SCREEN.DMP", "screen.png"}, dir.path());
    ASSERT_EQ(tool.status, 0) << tool.err;
    EXPECT_EQ(image_difference(read_png(dir / "screen.png"), expected_rgb(*screen)), "");
}

TEST(vga_dump_png, refuses_what_is_no_dump) {
    temp_dir dir;
    std::string dump = screen_dump_bytes(*sample_screen());
    struct bad_input {
        const char *what;
        std::string bytes;
    };
    const bad_input table[] = {
        {"one byte short", dump.substr(1)}, {"one byte more", dump + '\0'}, {"empty", ""}};
    for (const bad_input &b : table) {
        write_file(dir / "SCREEN.DMP", b.bytes);
        run_result tool =
            run_program({vga_dump_png_program(), "SCREEN.DMP", "screen.png"}, dir.path());
        EXPECT_EQ(tool.status, 1) << b.what;
        EXPECT_NE(tool.err.find("SCREEN.DMP"), std::string::npos) << b.what << ": " << tool.err;
        EXPECT_FALSE(file_exists(dir / "screen.png")) << b.what;
    }
    run_result missing =
        run_program({vga_dump_png_program(), "NONE.DMP", "screen.png"}, dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(file_exists(dir / "screen.png"));
    EXPECT_EQ(run_program({vga_dump_png_program(), "SCREEN.DMP"}, dir.path()).status, 2);
}

// install-sim's screenshot is the screen that the logo step leaves on the model.
TEST(model_screenshot, shows_the_logo) {
    temp_dir dir;
    std::string logo = make_logo(601, 110, pattern_bytes(32000));
    make_distribution(dir / "dist", &logo);
    make_dir(dir / "c");
    run_result run = run_sim(dir / "dist", {"--drive-c", dir / "c", "--screenshot", dir / "s.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    logo_run in_process = run_show_logo(logo);
    ASSERT_TRUE(in_process.graphics);
    EXPECT_EQ(image_difference(read_png(dir / "s.png"), expected_rgb(*in_process.screen)), "");
}

TEST(model_screenshot, no_logo_no_graphics_mode) {
    temp_dir dir;
    make_distribution(dir / "dist", nullptr);
    make_dir(dir / "c");
    run_result run = run_sim(dir / "dist", {"--drive-c", dir / "c", "--screenshot", dir / "s.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(installer_texts::COMPLETION_LINE), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("no screenshot written"), std::string::npos) << run.err;
    EXPECT_FALSE(file_exists(dir / "s.png"));
}

} // namespace
