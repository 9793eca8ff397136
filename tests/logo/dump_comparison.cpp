#include "dump_comparison.h"

#include <cstring>
#include <gtest/gtest.h>

#include "logo_images.h"
#include "logo_model.h"
#include "rle4_reference.h"

void expect_dump_matches_model(const std::string &logo, const dump_runner &run_dump,
                               const std::string &emulator, const std::string &same_as) {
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
    if (!same_as.empty()) {
        logo_run twin = run_show_logo(same_as);
        ASSERT_TRUE(twin.graphics);
        EXPECT_EQ(frame_difference(*dump, frame_of(*twin.screen)), "")
            << emulator << " against the model's screen of the same picture raw";
    }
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

namespace {

std::string odd_width_logo() {
    return make_logo(601, 110, pattern_bytes(32000));
}
std::string sample_raw() {
    return rle4_as_raw(sample_logo());
}
// Rows of 602 pixels in absolute runs: 34,102 bytes of stream, over two chunks.
std::string rle4_over_chunks() {
    return make_rle4_logo(601, 110, rle4_encode(601, 110, pattern_bytes(110 * 301)));
}
std::string rle4_over_chunks_raw() {
    return make_logo(601, 110, pattern_bytes(110 * 301));
}
// The same stream cut 2,000 bytes into its second chunk, inside a row.
std::string rle4_cut_short() {
    return rle4_over_chunks().substr(0, LOGO_HEADER_SIZE + 32720);
}

} // namespace

const std::vector<dump_case> &dump_cases() {
    static const std::vector<dump_case> cases = {
        {"sample_distribution", sample_logo, sample_raw},
        {"sample_distribution_raw", sample_raw},
        {"odd_width_short_file", odd_width_logo},
        {"rle4_over_chunks", rle4_over_chunks, rle4_over_chunks_raw},
        {"rle4_cut_in_its_second_chunk", rle4_cut_short},
    };
    return cases;
}

void PrintTo(const dump_case &c, std::ostream *out) {
    *out << c.name;
}
