// ruvdist logo on PNGs drawn with ImageMagick: the bitmap is a standard 4-bit BMP that
// ImageMagick reads as the same picture, the installer (on the PC model) shows it as drawn, and
// the report says what was changed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "logo/logo_file.h"
#include "logo_fixtures.h"

namespace {

uint32_t get_long(const std::string &f, size_t at) {
    return logo_long((const uint8_t *)f.data() + at);
}

// How far apart two colours look: the squared difference, with the change of hue (what is left
// of it when its mean over the channels is taken away) counted three times; times three.
long seen_distance(uint32_t a, uint32_t b) {
    long d[3], sum = 0, squares = 0;
    for (int k = 0; k < 3; k++) {
        d[k] = (long)(a >> (8 * k) & 0xFF) - (long)(b >> (8 * k) & 0xFF);
        sum += d[k];
        squares += d[k] * d[k];
    }
    double mean = sum / 3.0, hue = 0;
    for (long v : d)
        hue += (v - mean) * (v - mean);
    return std::lround(3 * (squares + 2 * hue));
}

struct stored_as {
    const char *name;
    std::vector<std::string> options;
    uint32_t compression;
    const char *stored; // the report's line, up to what the other form would take
};
void PrintTo(const stored_as &c, std::ostream *out) {
    *out << c.name;
}

class logo_stored : public testing::TestWithParam<stored_as> {};

// Flat colours are stored as RLE4, a tenth of the raw size; --raw stores them raw. Either way
// the bitmap is the picture, filled, for a viewer and on the screen.
TEST_P(logo_stored, showable_colours_come_through_exactly_and_the_width_is_filled) {
    const stored_as &c = GetParam();
    temp_dir dir;
    convert({"-size", "301x120", "xc:#0000AA", "+antialias", "-fill", "#FFFF55", "-draw",
             "rectangle 10,10 100,50", "-fill", "#AA0000", "-draw", "rectangle 200,60 300,119",
             "-fill", "#FFFFFF", "-draw", "circle 150,60 150,80", "PNG24:" + dir / "in.png"});
    std::vector<std::string> args = {"logo", dir / "in.png", dir / "RUVLOGO.BMP", "--preview",
                                     dir / "s.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    run_result r = run_ruvdist(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("filled: width 301 to 304 with the background, 3 columns on the right"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("background: entry 0, #0000AA"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("moved: nothing"), std::string::npos) << r.out;
    EXPECT_EQ(last_line(r.out), "in all: none of the 36120 pixels moved");

    std::string bmp = read_file(dir / "RUVLOGO.BMP");
    EXPECT_NE(r.out.find(c.stored), std::string::npos) << r.out;
    EXPECT_EQ(get_long(bmp, LOGO_COMPRESSION_OFFSET), c.compression);
    if (c.compression == 0)
        EXPECT_EQ(bmp.size(), LOGO_HEADER_SIZE + 152u * 120);
    else
        EXPECT_LT(bmp.size() * 10, LOGO_HEADER_SIZE + 152u * 120);
    EXPECT_EQ(get_long(bmp, LOGO_FILE_SIZE_OFFSET), bmp.size());
    EXPECT_EQ(get_long(bmp, LOGO_DATA_SIZE_OFFSET), bmp.size() - LOGO_HEADER_SIZE);
    EXPECT_EQ(bmp.substr(LOGO_SIGNATURE_OFFSET, 2), "BM");
    EXPECT_EQ(get_long(bmp, LOGO_DATA_OFFSET_OFFSET), (uint32_t)LOGO_HEADER_SIZE);
    EXPECT_EQ(get_long(bmp, LOGO_WIDTH_OFFSET), 304u);
    EXPECT_EQ(get_long(bmp, LOGO_HEIGHT_OFFSET), 120u);
    EXPECT_EQ(get_long(bmp, LOGO_BITS_OFFSET) & 0xFFFF, 4u);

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

INSTANTIATE_TEST_SUITE_P(
    , logo_stored,
    testing::Values(stored_as{"as_rle4", {}, 2, "(raw it would take 18358)\n"},
                    stored_as{"raw",
                              {"--raw"},
                              0,
                              "stored: raw, 18358 bytes, 36 sectors of a floppy (as RLE4 it would "
                              "take "}),
    [](const auto &info) { return std::string(info.param.name); });

// Noise is no smaller as RLE4: it is stored raw.
TEST(logo, noise_is_stored_raw) {
    temp_dir dir;
    convert({"-size", "64x32", "xc:", "-seed", "1", "+noise", "Random", "-posterize", "4",
             "PNG24:" + dir / "in.png"});
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "RUVLOGO.BMP"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("stored: raw, 1142 bytes, 3 sectors of a floppy (as RLE4 it would take "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(", no less than raw)\n"), std::string::npos) << r.out;
    EXPECT_EQ(get_long(read_file(dir / "RUVLOGO.BMP"), LOGO_COMPRESSION_OFFSET), 0u);
}

// --place centre: the bitmap is the whole screen, the picture in its middle and the background
// around it, which as RLE4 costs no more than the help says: 8 bytes a screen row.
TEST(logo, centre_places_the_picture_in_the_middle_of_the_screen) {
    temp_dir dir;
    convert({"-size", "100x50", "xc:#0000AA", "+antialias", "-fill", "#FFFF55", "-draw",
             "rectangle 10,10 89,39", "PNG24:" + dir / "in.png"});
    run_result corner = run_ruvdist({"logo", dir / "in.png", dir / "CORNER.BMP"});
    ASSERT_EQ(corner.status, 0) << corner.err;
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "RUVLOGO.BMP", "--place", "centre",
                                "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("placed: in the middle of the screen, at column 270 of screen row 215; "
                         "the bitmap is the whole screen, the background around the picture\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("filled:"), std::string::npos) << r.out;
    std::string bmp = read_file(dir / "RUVLOGO.BMP");
    EXPECT_EQ(get_long(bmp, LOGO_WIDTH_OFFSET), 640u);
    EXPECT_EQ(get_long(bmp, LOGO_HEIGHT_OFFSET), 479u);
    EXPECT_EQ(get_long(bmp, LOGO_COMPRESSION_OFFSET), 2u);
    EXPECT_LE(bmp.size(), read_file(dir / "CORNER.BMP").size() + 8 * 479);
    run_result help = run_ruvdist({"logo", "--help"});
    EXPECT_NE(help.out.find("at most 8 bytes a screen row"), std::string::npos) << help.out;

    rgb_pixels in = read_picture(dir / "in.png"), screen = read_picture(dir / "s.png");
    rgb_pixels shown;
    shown.width = 640;
    shown.height = 479;
    shown.rgb.assign((size_t)640 * 479 * 3, '\0');
    for (int y = 0; y < 479; y++)
        for (int x = 0; x < 640; x++) {
            bool inside = x >= 270 && x < 370 && y >= 214 && y < 264;
            uint32_t want = inside ? in.at(x - 270, y - 214) : 0x0000AA;
            size_t i = ((size_t)y * 640 + x) * 3;
            shown.rgb[i] = (char)(want >> 16);
            shown.rgb[i + 1] = (char)(want >> 8);
            shown.rgb[i + 2] = (char)want;
        }
    expect_screen(screen, shown, 0x0000AA);
    EXPECT_EQ(run_ruvdist({"logo", dir / "in.png", dir / "X.BMP", "--place", "middle"}).status, 2);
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
    EXPECT_EQ(last_line(r.out),
              "in all: 3072 of 3072 pixels moved, none by more than 42 in a channel (of 255)");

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

// Each pixel takes the entry that looks nearest to it.
TEST(logo, many_colours_take_the_nearest_of_sixteen_showable_ones) {
    temp_dir dir;
    convert({"-size", "64x64", "xc:", "-channel", "R", "-fx", "i/w", "-channel", "G", "-fx", "j/h",
             "-channel", "B", "-fx", "(i+j)/(w+h)", "+channel", "PNG24:" + dir / "in.png"});
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("16 palette entries used"), std::string::npos) << r.out;

    bmp_pixels b = decode_bmp(read_file(dir / "logo.bmp"));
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
            long taken = seen_distance(c, b.shown(x, y));
            for (uint32_t entry : b.palette)
                ASSERT_LE(taken, seen_distance(c, screen_colour(entry))) << x << ", " << y;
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
    const char *size; // of the picture; nullptr: a text file
    int status;
    const char *format = "PNG24"; // ImageMagick's name of the picture's format
    const char *says = nullptr;   // what the line says of it, when the test knows
};
void PrintTo(const refusal &r, std::ostream *out) {
    *out << r.name;
}

class logo_input : public testing::TestWithParam<refusal> {};

TEST_P(logo_input, is_refused_in_one_line_naming_the_file) {
    const refusal &c = GetParam();
    temp_dir dir;
    if (c.size)
        convert({"-size", c.size, "xc:#0000AA", std::string(c.format) + ":" + dir / "in.png"});
    else
        write_file(dir / "in.png", "not a picture\n");
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "out.bmp"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("ruvdist: " + dir / "in.png" + ": ", 0), 0u) << r.err;
    if (c.says) EXPECT_EQ(r.err, "ruvdist: " + dir / "in.png" + ": " + c.says + "\n");
    EXPECT_FALSE(file_exists(dir / "out.bmp"));
}

INSTANTIATE_TEST_SUITE_P(, logo_input,
                         testing::Values(refusal{"wider_than_the_screen", "641x10", 1},
                                         refusal{"taller_than_the_screen", "10x481", 1},
                                         refusal{"not_a_png", nullptr, 1},
                                         refusal{"a_jpeg", "64x32", 1, "JPEG",
                                                 "a JPEG picture, not a PNG: ruvdist logo reads "
                                                 "PNG files (convert IN PNG24:OUT.png makes one)"},
                                         refusal{"a_bmp", "64x32", 1, "BMP3",
                                                 "a BMP picture, not a PNG: ruvdist logo reads "
                                                 "PNG files (convert IN PNG24:OUT.png makes one)"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The corners of the picture in colours of their own, so that the screen shows them only when
// they are drawn: entry 0 alone would fill the screen with the background.
struct whole_screen_case {
    const char *name;
    int height;         // of the picture: 479, or 480, which loses its bottom row
    const char *notice; // "" or the line that says so
};
void PrintTo(const whole_screen_case &c, std::ostream *out) {
    *out << c.name;
}

class whole_screen : public testing::TestWithParam<whole_screen_case> {};

TEST_P(whole_screen, is_drawn_corner_to_corner) {
    const whole_screen_case &c = GetParam();
    temp_dir dir;
    int bottom = c.height - 1;
    // The bottom row of 640x480 in red, which must never reach the screen.
    convert({"-size",
             "640x" + std::to_string(c.height),
             "xc:#0000AA",
             "+antialias",
             "-fill",
             "#FF5555",
             "-draw",
             "rectangle 0," + std::to_string(bottom) + " 639," + std::to_string(bottom),
             "-fill",
             "#FFFF55",
             "-draw",
             "point 0,0",
             "-fill",
             "#55FF55",
             "-draw",
             "point 639,0",
             "-fill",
             "#FFFFFF",
             "-draw",
             "point 0,478",
             "-fill",
             "#AA0000",
             "-draw",
             "point 639,478",
             "PNG24:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "logo.bmp", "--preview", dir / "s.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("logo.bmp: 640x479, "), std::string::npos) << r.out;
    if (*c.notice)
        EXPECT_NE(r.out.find(c.notice), std::string::npos) << r.out;
    else
        EXPECT_EQ(r.out.find("dropped"), std::string::npos) << r.out;

    rgb_pixels shown = read_picture(dir / "in.png");
    shown.height = 479;
    shown.rgb.resize(640 * 479 * 3);
    rgb_pixels screen = read_picture(dir / "s.png");
    expect_screen(screen, shown, 0x0000AA);
    EXPECT_EQ(screen.at(0, 1), 0xFFFF55u);
    EXPECT_EQ(screen.at(639, 1), 0x55FF55u);
    EXPECT_EQ(screen.at(0, 479), 0xFFFFFFu);
    EXPECT_EQ(screen.at(639, 479), 0xAA0000u);
}

INSTANTIATE_TEST_SUITE_P(
    , whole_screen,
    testing::Values(whole_screen_case{"of_640x479", 479, ""},
                    whole_screen_case{"of_640x480_without_its_bottom_row", 480,
                                      "dropped: the bottom row, row 479; the screen shows 479 "
                                      "rows of a picture, below screen row 0\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Counts in words that agree with them.
struct wording_case {
    const char *name;
    std::vector<std::string> drawing; // convert's arguments before the output
    std::vector<std::string> lines;   // lines of the report, each in full
};
void PrintTo(const wording_case &c, std::ostream *out) {
    *out << c.name;
}

class logo_wording : public testing::TestWithParam<wording_case> {};

TEST_P(logo_wording, counts_agree_with_their_nouns) {
    const wording_case &c = GetParam();
    temp_dir dir;
    std::vector<std::string> args = c.drawing;
    args.push_back("PNG24:" + dir / "in.png");
    convert(args);
    run_result r = run_ruvdist({"logo", "in.png", "l.bmp"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    for (const std::string &line : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "no line \"" << line << "\" in\n"
            << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    , logo_wording,
    testing::Values(
        wording_case{"one_of_each",
                     {"-size", "7x1", "xc:#000080"},
                     {"l.bmp: 8x1, 1 palette entry used, from in.png (7x1)",
                      "filled: width 7 to 8 with the background, 1 column on the right",
                      "moved: #000080 to #0000AA, 7 pixels",
                      "in all: 7 of 7 pixels moved, none by more than 42 in a channel (of 255)"}},
        wording_case{"two_of_each",
                     {"-size", "6x1", "xc:#0000AA", "-fill", "#F8F8F8", "-draw", "point 3,0"},
                     {"l.bmp: 8x1, 2 palette entries used, from in.png (6x1)",
                      "filled: width 6 to 8 with the background, 2 columns on the right",
                      "moved: #F8F8F8 to #FFFFFF, 1 pixel",
                      "in all: 1 of 6 pixels moved, none by more than 7 in a channel (of 255)"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct bad_command_line {
    std::vector<std::string> args;
    const char *says; // the line on standard error
};

TEST(logo, a_bad_command_line_gives_status_2) {
    const bad_command_line BAD[] = {
        {{"logo"},
         "logo needs a picture, and at most a bitmap: ruvdist logo IN.png [OUT.bmp] (see ruvdist "
         "logo --help)"},
        {{"logo", "a.png", "b.bmp", "c"},
         "logo needs a picture, and at most a bitmap: ruvdist logo IN.png [OUT.bmp] (see ruvdist "
         "logo --help)"},
        {{"logo", "a.png", "b.bmp", "--preview"},
         "--preview needs SCREEN.png (see ruvdist logo --help)"},
        {{"logo", "a.png", "b.bmp", "--preview", ""},
         "--preview needs SCREEN.png (see ruvdist logo --help)"},
        {{"logo", "a.png", "b.bmp", "--size", "1"},
         "unknown option '--size' for logo (see ruvdist logo --help)"},
        {{"logo", "-x", "a.png", "b.bmp"},
         "unknown option '-x' for logo (see ruvdist logo --help)"},
        {{"logo", "a.png", "b.bmp", "--Force"},
         "unknown option '--Force' for logo (see ruvdist logo --help)"},
        {{}, "a command is needed: logo, check or floppy (see --help)"},
        {{"draw"}, "unknown command 'draw' (see --help)"},
    };
    for (const bad_command_line &bad : BAD) {
        temp_dir dir;
        run_result r = run_ruvdist(bad.args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ruvdist: " + std::string(bad.says) + "\n");
        EXPECT_TRUE(list_dir(dir.path()).empty());
    }
}

TEST(logo, help_lists_the_options_and_the_exit_status) {
    for (const char *help : {"--help", "-h"}) {
        temp_dir dir;
        run_result r = run_ruvdist({"logo", "in.png", help}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: ruvdist logo IN.png [OUT.bmp] [--dither]", 0), 0u) << r.out;
        for (const char *item :
             {"\n  --dither  ", "\n  --background #RRGGBB  ", "\n  --preview SCREEN.png  ",
              "\n  --force  ", "\n  --quiet  ", "\n  --help  ", "default: RUVLOGO.BMP",
              "\nexit status:\n  0  written\n", "\n  1  refused",
              "\n  2  a bad command line, or the machine failed"})
            EXPECT_NE(r.out.find(item), std::string::npos) << item << " in\n" << r.out;
        EXPECT_TRUE(list_dir(dir.path()).empty());
    }
}

// Without a name the bitmap is RUVLOGO.BMP in the current folder; another name must end in
// .BMP (any case) unless --force; after "--" a name may begin with "-".
TEST(logo, the_bitmap_is_ruvlogo_bmp_unless_named_otherwise) {
    temp_dir dir;
    convert({"-size", "8x2", "xc:#0000AA", "PNG24:" + dir / "-in.png"});
    run_result r = run_ruvdist({"logo", "--", "-in.png"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("RUVLOGO.BMP: 8x2, 1 palette entry used, from -in.png (8x2)\n", 0), 0u)
        << r.out;
    std::string bitmap = read_file(dir / "RUVLOGO.BMP");
    for (const char *name : {"logo.Bmp", "logo.png"}) {
        std::vector<std::string> args = {"logo", "./-in.png", name};
        if (std::string(name) == "logo.png") args.push_back("--force");
        r = run_ruvdist(args, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(read_file(dir / name) == bitmap) << name;
    }
}

// --quiet leaves the report out and writes the same bitmap; a path in a message stays one line.
TEST(logo, quiet_writes_the_bitmap_without_a_report_and_names_are_escaped) {
    temp_dir dir;
    convert({"-size", "8x2", "xc:#0000AA", "PNG24:" + dir / "in.png"});
    run_result loud = run_ruvdist({"logo", "in.png", "LOUD.BMP"}, dir.path());
    for (const std::vector<std::string> &quiet :
         {std::vector<std::string>{"logo", "--quiet", "in.png", "Q.BMP"},
          std::vector<std::string>{"-q", "logo", "in.png", "Q.BMP"}}) {
        run_result r = run_ruvdist(quiet, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(read_file(dir / "Q.BMP") == read_file(dir / "LOUD.BMP"));
    }
    EXPECT_NE(loud.out, "");
    run_result r = run_ruvdist({"logo", "no\nsuch.png", "OUT.BMP"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("ruvdist: no\\x0Asuch.png: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

} // namespace
