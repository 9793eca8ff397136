// ruvdist logo on PNGs drawn with ImageMagick: the bitmap is a standard 4-bit BMP that
// ImageMagick reads as the same picture, the installer (on the PC model) shows it as drawn, and
// the report says what was changed.
#include <gtest/gtest.h>

#include <set>

#include "dist_fixtures.h"

namespace {

uint32_t get_long(const std::string &f, size_t at) {
    return (uint8_t)f[at] | (uint8_t)f[at + 1] << 8 | (uint8_t)f[at + 2] << 16 |
           (uint32_t)(uint8_t)f[at + 3] << 24;
}

// A 4-bit BMP's palette entries (0xRRGGBB) and its pixels' indices, rows from the top.
struct bmp_pixels {
    int width, height;
    uint32_t palette[16];
    std::vector<uint8_t> index;
};
bmp_pixels decode(const std::string &f) {
    bmp_pixels b;
    b.width = (int)get_long(f, 18);
    b.height = (int)get_long(f, 22);
    for (int i = 0; i < 16; i++)
        b.palette[i] = get_long(f, 54 + 4 * (size_t)i) & 0xFFFFFF;
    int row_bytes = (b.width + 7) / 8 * 4;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) {
            uint8_t byte = (uint8_t)f[118 + (size_t)(b.height - 1 - y) * row_bytes + x / 2];
            b.index.push_back(x % 2 ? byte & 15 : byte >> 4);
        }
    return b;
}

uint32_t distance2(uint32_t a, uint32_t b) {
    uint32_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = (int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF);
        sum += (uint32_t)(d * d);
    }
    return sum;
}

// The screen that the installer leaves: rows of `shown` from screen row 1, the rest `background`.
void expect_screen(const rgb_pixels &screen, const rgb_pixels &shown, uint32_t background) {
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inside = y >= 1 && y <= shown.height && x < shown.width;
            uint32_t want = inside ? shown.at(x, y - 1) : background;
            if (screen.at(x, y) != want && wrong++ < 5)
                ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << std::hex
                              << screen.at(x, y) << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(logo, showable_colours_come_through_exactly_and_the_width_is_filled) {
    temp_dir dir;
    convert({"-size", "301x120", "xc:#0000AA", "+antialias", "-fill", "#FFFF55", "-draw",
             "rectangle 10,10 100,50", "-fill", "#AA0000", "-draw", "rectangle 200,60 300,119",
             "-fill", "#FFFFFF", "-draw", "circle 150,60 150,80", "PNG24:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "RUVLOGO.BMP", "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("filled: width 301 to 304 with the background, 3 columns on the right"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("background: entry 0, #0000AA"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("moved: nothing"), std::string::npos) << r.out;

    std::string bmp = read_file(dir / "RUVLOGO.BMP");
    ASSERT_EQ(bmp.size(), 118u + 152 * 120);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(get_long(bmp, 10), 118u);
    EXPECT_EQ(get_long(bmp, 18), 304u);
    EXPECT_EQ(get_long(bmp, 22), 120u);
    EXPECT_EQ(get_long(bmp, 28) & 0xFFFF, 4u);

    // What a viewer shows, and what the screen shows of it: the drawn picture, filled.
    rgb_pixels in = read_picture(dir / "in.png");
    rgb_pixels viewed = read_picture(dir / "RUVLOGO.BMP");
    ASSERT_EQ(viewed.width, 304);
    rgb_pixels filled = viewed;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 304; x++) {
            uint32_t want = x < 301 ? in.at(x, y) : 0x0000AA;
            ASSERT_EQ(screen_colour(viewed.at(x, y)), want) << x << ", " << y;
            size_t i = ((size_t)y * 304 + x) * 3;
            filled.rgb[i] = (char)(want >> 16);
            filled.rgb[i + 1] = (char)(want >> 8);
            filled.rgb[i + 2] = (char)want;
        }
    expect_screen(read_picture(dir / "s.png"), filled, 0x0000AA);
}

TEST(logo, other_colours_move_to_the_nearest_showable_and_are_reported) {
    temp_dir dir;
    // Navy background, a near-white box of 40x20 pixels.
    convert({"-size", "64x48", "xc:#000080", "+antialias", "-fill", "#F8F8F8", "-draw",
             "rectangle 20,20 59,39", "PNG24:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp", "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("moved: #000080 to #0000AA, 2272 pixels\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("moved: #F8F8F8 to #FFFFFF, 800 pixels\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("filled"), std::string::npos) << r.out;

    rgb_pixels shown = read_picture(dir / "in.png");
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            bool box = x >= 20 && x <= 59 && y >= 20 && y <= 39;
            size_t i = ((size_t)y * 64 + x) * 3;
            shown.rgb[i] = shown.rgb[i + 1] = box ? (char)0xFF : 0;
            shown.rgb[i + 2] = box ? (char)0xFF : (char)0xAA;
        }
    expect_screen(read_picture(dir / "s.png"), shown, 0x0000AA);
}

TEST(logo, small_noise_changes_nothing) {
    temp_dir dir;
    std::vector<std::string> drawing = {"-size", "160x100", "xc:#0000AA", "+antialias",
                                        "-fill", "#FFFF55", "-draw",      "rectangle 20,20 80,60",
                                        "-fill", "#55FF55", "-draw",      "rectangle 90,10 150,90"};
    std::vector<std::string> clean = drawing, noisy = drawing;
    clean.push_back("PNG24:" + dir / "clean.png");
    // Gaussian noise of at most 31 steps a channel with this seed.
    for (const char *a : {"-seed", "7", "-attenuate", "0.4", "+noise", "Gaussian"})
        noisy.push_back(a);
    noisy.push_back("PNG24:" + dir / "noisy.png");
    convert(clean);
    convert(noisy);
    ASSERT_EQ(run_ruvdist({"logo", dir / "clean.png", dir / "clean.bmp"}).status, 0);
    run_result r = run_ruvdist({"logo", dir / "noisy.png", dir / "noisy.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("moved: "), std::string::npos);
    EXPECT_EQ(r.out.find("moved: nothing"), std::string::npos) << r.out;
    EXPECT_TRUE(read_file(dir / "clean.bmp") == read_file(dir / "noisy.bmp"));
}

TEST(logo, many_colours_take_the_nearest_of_sixteen_showable_ones) {
    temp_dir dir;
    convert({"-size", "64x64", "xc:", "-channel", "R", "-fx", "i/w", "-channel", "G", "-fx", "j/h",
             "-channel", "B", "-fx", "(i+j)/(w+h)", "+channel", "PNG24:" + dir / "in.png"});
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("16 palette entries used"), std::string::npos) << r.out;

    bmp_pixels b = decode(read_file(dir / "logo.bmp"));
    std::set<uint32_t> shown;
    for (uint32_t entry : b.palette) {
        for (int shift = 0; shift <= 16; shift += 8) {
            uint8_t byte = (uint8_t)(entry >> shift);
            EXPECT_TRUE(byte == 0x00 || byte == 0x80 || byte == 0xC0 || byte == 0xFF)
                << std::hex << entry;
        }
        shown.insert(screen_colour(entry));
    }
    EXPECT_EQ(shown.size(), 16u);
    rgb_pixels in = read_picture(dir / "in.png");
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            uint32_t c = in.at(x, y);
            uint32_t taken = distance2(c, screen_colour(b.palette[b.index[(size_t)y * 64 + x]]));
            for (uint32_t entry : b.palette)
                ASSERT_LE(taken, distance2(c, screen_colour(entry))) << x << ", " << y;
        }
}

TEST(logo, transparent_pixels_take_the_background) {
    temp_dir dir;
    // A transparent picture with a red box and a blue frame of one pixel.
    convert({"-size", "32x16", "xc:none", "+antialias", "-fill", "none", "-stroke", "#0000FF",
             "-strokewidth", "1", "-draw", "rectangle 0,0 31,15", "-stroke", "none", "-fill",
             "#AA0000", "-draw", "rectangle 8,4 23,11", "PNG32:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp", "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    rgb_pixels shown = read_picture(dir / "in.png");
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) {
            bool box = x >= 8 && x <= 23 && y >= 4 && y <= 11;
            size_t i = ((size_t)y * 32 + x) * 3;
            shown.rgb[i] = box ? (char)0xAA : 0;
            shown.rgb[i + 1] = 0;
            shown.rgb[i + 2] = box ? 0 : (char)0xFF;
        }
    expect_screen(read_picture(dir / "s.png"), shown, 0x0000FF);
}

struct refusal {
    const char *name;
    const char *size; // of the PNG; nullptr: a text file
    int status;
};
void PrintTo(const refusal &r, std::ostream *out) {
    *out << r.name;
}

class logo_input : public testing::TestWithParam<refusal> {};

TEST_P(logo_input, is_refused_in_one_line_naming_the_file) {
    const refusal &c = GetParam();
    temp_dir dir;
    if (c.size)
        convert({"-size", c.size, "xc:#0000AA", "PNG24:" + dir / "in.png"});
    else
        write_file(dir / "in.png", "not a picture\n");
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "out.bmp"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("ruvdist: " + dir / "in.png" + ": ", 0), 0u) << r.err;
    EXPECT_FALSE(file_exists(dir / "out.bmp"));
}

INSTANTIATE_TEST_SUITE_P(, logo_input,
                         testing::Values(refusal{"wider_than_the_screen", "641x10", 1},
                                         refusal{"taller_than_the_screen", "10x481", 1},
                                         refusal{"not_a_png", nullptr, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(logo, takes_the_whole_screen_of_640x479) {
    temp_dir dir;
    convert({"-size", "640x479", "xc:#AA5500", "PNG24:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp", "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    rgb_pixels screen = read_picture(dir / "s.png");
    for (int y = 0; y < 480; y += 479)
        for (int x = 0; x < 640; x += 639)
            EXPECT_EQ(screen.at(x, y), 0xAA5500u) << x << ", " << y;
}

TEST(logo, a_bad_command_line_gives_status_2) {
    for (std::vector<std::string> args : {std::vector<std::string>{"logo"},
                                          {"logo", "a.png"},
                                          {"logo", "a.png", "b.bmp", "c"},
                                          {"logo", "a.png", "b.bmp", "--preview"},
                                          {"logo", "a.png", "b.bmp", "--size", "1"},
                                          {},
                                          {"draw"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("ruvdist: ", 0), 0u) << r.err;
    }
}

} // namespace
