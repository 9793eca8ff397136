// ruvdist logo's choice of colours, on PNGs drawn with ImageMagick and on the screen that the
// installer leaves on the PC model: distinct colours keep distinct entries while entries are
// free, merges are reported, gradients and photos use the entries, 16-bit samples are scaled,
// --dither and --background.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "logo_fixtures.h"

namespace {

// The sixteen colours of the common 16-colour palette, in bytes 00h, 80h, C0h and FFh, and what
// the screen shows for each.
const uint32_t COMMON_16[16][2] = {
    {0x000000, 0x000000}, {0x800000, 0xAA0000}, {0x008000, 0x00AA00}, {0x808000, 0xAAAA00},
    {0x000080, 0x0000AA}, {0x800080, 0xAA00AA}, {0x008080, 0x00AAAA}, {0xC0C0C0, 0xAAAAAA},
    {0x808080, 0x555555}, {0xFF0000, 0xFF0000}, {0x00FF00, 0x00FF00}, {0xFFFF00, 0xFFFF00},
    {0x0000FF, 0x0000FF}, {0xFF00FF, 0xFF00FF}, {0x00FFFF, 0x00FFFF}, {0xFFFFFF, 0xFFFFFF},
};

// Fifteen showable colours besides black: with black, every entry taken.
const uint32_t SHOWABLE_15[15] = {0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55,
                                  0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::string hex(uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", c);
    return text;
}

// Blocks of 10x30 pixels side by side from x = 0, y = 10, on black.
std::vector<std::string> blocks(const std::vector<uint32_t> &colours) {
    std::vector<std::string> args = {"-size", std::to_string(10 * colours.size()) + "x40",
                                     "xc:#000000", "+antialias"};
    for (size_t i = 0; i < colours.size(); i++) {
        args.insert(args.end(), {"-fill", hex(colours[i]), "-draw",
                                 "rectangle " + std::to_string(10 * i) + ",10 " +
                                     std::to_string(10 * i + 9) + ",39"});
    }
    return args;
}

std::vector<uint32_t> common_16() {
    std::vector<uint32_t> colours;
    for (const auto &c : COMMON_16)
        colours.push_back(c[0]);
    return colours;
}

struct spot {
    int x, y;       // in the picture
    uint32_t shown; // what the screen shows there
};

struct colour_case {
    const char *name;
    std::vector<std::string> drawing; // convert's arguments before the output
    std::vector<spot> spots;
    int entries;                     // palette entries used
    std::vector<std::string> lines;  // lines the report holds, each in full
    std::vector<std::string> absent; // beginnings of lines it must not hold
};
void PrintTo(const colour_case &c, std::ostream *out) {
    *out << c.name;
}

std::vector<spot> common_16_spots() {
    std::vector<spot> spots;
    for (int i = 0; i < 16; i++)
        spots.push_back({10 * i + 5, 25, COMMON_16[i][1]});
    return spots;
}

std::vector<uint32_t> with(std::vector<uint32_t> colours, uint32_t more) {
    colours.push_back(more);
    return colours;
}

const colour_case COLOUR_CASES[] = {
    {"the_common_16_colours_show_as_16",
     blocks(common_16()),
     common_16_spots(),
     16,
     {"moved: #808080 to #555555, 300 pixels", "moved: #C0C0C0 to #AAAAAA, 300 pixels"},
     {"merged"}},
    {"a_grey_rectangle_in_a_silver_frame_stays_visible",
     {"-size", "100x80", "xc:white", "-fill", "#C0C0C0", "-draw", "roundrectangle 10,10 89,69 8,8",
      "-fill", "#808080", "-draw", "circle 50,40 50,22"},
     {{50, 40, 0x555555}, {15, 40, 0xAAAAAA}, {2, 2, 0xFFFFFF}},
     3,
     {},
     {"merged"}},
    {"a_dark_disc_does_not_become_the_background",
     {"-size", "100x80", "xc:black", "-fill", "#202020", "-draw", "circle 50,40 50,10"},
     {{50, 40, 0x555555}, {2, 2, 0x000000}},
     2,
     {"moved: #202020 to #555555, 2813 pixels"},
     {"merged"}},
    // Flat colours at least 24 apart are told apart (a dark disc of 101010h on black is 27
    // away): a disc of 180000h, exactly 24 away, keeps an entry; one of 170000h is the black.
    {"a_disc_24_from_the_background_keeps_an_entry",
     {"-size", "100x80", "xc:black", "+antialias", "-fill", "#180000", "-draw",
      "circle 50,40 50,10"},
     {{50, 40, 0x550000}, {2, 2, 0x000000}},
     2,
     {"moved: #180000 to #550000, 2917 pixels"},
     {"merged"}},
    {"a_disc_23_from_the_background_is_the_background",
     {"-size", "100x80", "xc:black", "+antialias", "-fill", "#170000", "-draw",
      "circle 50,40 50,10"},
     {{50, 40, 0x000000}, {2, 2, 0x000000}},
     1,
     {"moved: #170000 to #000000, 2917 pixels"},
     {"merged"}},
    {"grey_and_silver_merge_when_no_entry_is_free",
     blocks(with(common_16(), 0x404040)),
     {{75, 25, 0xAAAAAA}, {85, 25, 0xAAAAAA}, {165, 25, 0x555555}},
     16,
     {"merged: #808080 and #C0C0C0 both show as #AAAAAA, 300 pixels of #808080"},
     {}},
    {"a_colour_that_comes_out_as_the_background_is_named",
     blocks(with({std::begin(SHOWABLE_15), std::end(SHOWABLE_15)}, 0x202020)),
     {{155, 25, 0x000000}, {5, 25, 0x0000AA}},
     16,
     {"merged: #202020 shows as the background, #000000, 300 pixels"},
     {}},
};

class screen_colours : public testing::TestWithParam<colour_case> {};

TEST_P(screen_colours, show_as_a_person_tells_them_apart) {
    const colour_case &c = GetParam();
    temp_dir dir;
    std::vector<std::string> args = c.drawing;
    args.push_back("PNG24:" + dir / "in.png");
    convert(args);
    run_result r = run_ruvdist({"logo", "in.png", "l.bmp", "--preview", "s.png"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    std::string used = c.entries == 1 ? " palette entry used," : " palette entries used,";
    EXPECT_NE(lines[0].find(", " + std::to_string(c.entries) + used), std::string::npos)
        << lines[0];
    for (const std::string &line : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "no line \"" << line << "\" in\n"
            << r.out;
    for (const std::string &start : c.absent)
        for (const std::string &line : lines)
            EXPECT_NE(line.rfind(start, 0), 0u) << line;
    rgb_pixels screen = read_picture(dir / "s.png");
    for (const spot &s : c.spots)
        EXPECT_EQ(screen.at(s.x, s.y + 1), s.shown)
            << "at " << s.x << ", " << s.y << ": " << std::hex << screen.at(s.x, s.y + 1);
    // What the bitmap says each pixel shows is what the screen shows.
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            ASSERT_EQ(b.shown(x, y), screen.at(x, y + 1)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(, screen_colours, testing::ValuesIn(COLOUR_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// The palette entries that the bitmap uses, as the screen shows them.
std::set<uint32_t> shown_entries(const bmp_pixels &b) {
    std::set<uint32_t> shown;
    for (uint8_t i : b.index)
        shown.insert(screen_colour(b.palette[i]));
    return shown;
}

TEST(logo_colours, a_photo_and_a_fractal_use_all_sixteen_entries) {
    for (const char *source : {"rose:", "plasma:fractal"}) {
        temp_dir dir;
        convert({"-seed", "5", "-size", "160x120", source, "PNG24:" + dir / "in.png"});
        run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(", 16 palette entries used,"), std::string::npos) << r.out;
        EXPECT_EQ(shown_entries(decode_bmp(read_file(dir / "l.bmp"))).size(), 16u) << source;
    }
}

// A ramp from red at the top to blue at the bottom takes every showable colour along its way in
// its own hue: steps of one level in one channel, red falling and blue rising, never green.
TEST(logo_colours, a_ramp_takes_the_steps_of_its_own_hue) {
    temp_dir dir;
    convert({"-size", "32x256", "gradient:#FF0000-#0000FF", "PNG24:" + dir / "in.png"});
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    std::vector<uint32_t> steps;
    for (int y = 0; y < b.height; y++) {
        for (int x = 1; x < b.width; x++)
            ASSERT_EQ(b.shown(x, y), b.shown(0, y)) << x << ", " << y;
        if (steps.empty() || steps.back() != b.shown(0, y)) steps.push_back(b.shown(0, y));
    }
    EXPECT_EQ(steps.front(), 0xFF0000u);
    EXPECT_EQ(steps.back(), 0x0000FFu);
    EXPECT_EQ(steps.size(), 7u);
    for (size_t i = 1; i < steps.size(); i++) {
        uint32_t from = steps[i - 1], to = steps[i];
        bool red_falls = (from >> 16) - (to >> 16) == 0x55 && (from & 0xFF) == (to & 0xFF);
        bool blue_rises = (to & 0xFF) - (from & 0xFF) == 0x55 && from >> 16 == to >> 16;
        EXPECT_TRUE((red_falls || blue_rises) && (to & 0x00FF00) == 0)
            << std::hex << from << " to " << to;
    }
}

// A grey ramp of 256 columns: four greys, no tinted steps; with --dither the mean of every four
// columns on the screen follows the ramp closely, without it the steps are up to 42 off.
TEST(logo_colours, dither_follows_a_grey_ramp) {
    temp_dir dir;
    convert({"-size", "32x256", "gradient:#FFFFFF-#000000", "-rotate", "90",
             "PNG24:" + dir / "in.png"});
    rgb_pixels in = read_picture(dir / "in.png");
    ASSERT_EQ(in.width, 256);
    for (bool dither : {false, true}) {
        std::vector<std::string> args = {"logo", dir / "in.png", dir / "l.bmp", "--background",
                                         "#000000"};
        if (dither) args.push_back("--dither");
        run_result r = run_ruvdist(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(", 4 palette entries used,"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("dithered: error diffusion over the 4 entries\n") != std::string::npos,
                  dither)
            << r.out;
        EXPECT_EQ(last_line(r.out).rfind("in all: ", 0), 0u) << r.out;
        bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
        for (uint32_t c : shown_entries(b))
            EXPECT_TRUE(c >> 16 == (c >> 8 & 0xFF) && c >> 16 == (c & 0xFF)) << std::hex << c;
        int worst = 0;
        for (int x0 = 0; x0 < 256; x0 += 4) {
            int shown = 0, drawn = 0;
            for (int x = x0; x < x0 + 4; x++) {
                drawn += 32 * (int)(in.at(x, 0) & 0xFF);
                for (int y = 0; y < 32; y++)
                    shown += (int)(b.shown(x, y) & 0xFF);
            }
            worst = std::max(worst, std::abs(shown - drawn) / (4 * 32));
        }
        if (dither)
            EXPECT_LE(worst, 8);
        else
            EXPECT_GE(worst, 38);
    }
}

// A flat red between the showable reds, dithered, shows only the showable colours around its own
// (red AAh or FFh, green and blue 00h or 55h): beside purples, as a mix that gives the red
// drawn; among 14 colours of other hues, which leave no entry free, as the one red entry.
struct hue_case {
    const char *name;
    std::vector<std::string> drawing; // convert's arguments before the output
    int x0, y0, x1, y1;               // the red area
    bool mixed;                       // the area's mean is the red drawn
};
void PrintTo(const hue_case &c, std::ostream *out) {
    *out << c.name;
}

const hue_case HUE_CASES[] = {
    {"beside_purples",
     {"-size", "40x40", "xc:black", "+antialias", "-fill", "#DC1E1E", "-draw",
      "rectangle 8,8 31,31", "-fill", "#AA00AA", "-draw", "rectangle 0,0 5,5", "-fill", "#550055",
      "-draw", "rectangle 34,0 39,5"},
     8,
     8,
     31,
     31,
     true},
    {"with_no_entry_free",
     blocks({0xDC1E1E, 0xFF00AA, 0xFFAA00, 0x550000, 0xAA00AA, 0x00AA00, 0x0000AA, 0x00AAAA,
             0xAAAA00, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFFFF55, 0xFFFFFF, 0xAAAAAA}),
     0, 10, 9, 39, false},
};

class dither_hue : public testing::TestWithParam<hue_case> {};

TEST_P(dither_hue, keeps_a_flat_colour_in_its_own_hue) {
    const hue_case &c = GetParam();
    temp_dir dir;
    std::vector<std::string> args = c.drawing;
    args.push_back("PNG24:" + dir / "in.png");
    convert(args);
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--dither"});
    ASSERT_EQ(r.status, 0) << r.err;
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    long sum[3] = {0, 0, 0}, pixels = 0;
    for (int y = c.y0; y <= c.y1; y++)
        for (int x = c.x0; x <= c.x1; x++) {
            uint32_t shown = b.shown(x, y);
            uint32_t red = shown >> 16, green = shown >> 8 & 0xFF, blue = shown & 0xFF;
            ASSERT_TRUE((red == 0xAA || red == 0xFF) && green <= 0x55 && blue <= 0x55)
                << std::hex << shown << " at " << std::dec << x << ", " << y;
            sum[0] += red, sum[1] += green, sum[2] += blue, pixels++;
        }
    if (!c.mixed) return;
    EXPECT_NEAR((double)sum[0] / pixels, 0xDC, 3);
    EXPECT_NEAR((double)sum[1] / pixels, 0x1E, 3);
    EXPECT_NEAR((double)sum[2] / pixels, 0x1E, 3);
}

INSTANTIATE_TEST_SUITE_P(, dither_hue, testing::ValuesIn(HUE_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// A drawing in 17 colours that the screen shows exactly: --dither changes nothing, also for the
// colour left without an entry, which takes the entry nearest to it.
TEST(logo_colours, dither_leaves_showable_colours_as_they_are) {
    temp_dir dir;
    std::vector<std::string> args =
        blocks(with({std::begin(SHOWABLE_15), std::end(SHOWABLE_15)}, 0x00AA55));
    args.push_back("PNG24:" + dir / "in.png");
    convert(args);
    run_result plain = run_ruvdist({"logo", dir / "in.png", dir / "plain.bmp"});
    run_result dithered = run_ruvdist({"logo", dir / "in.png", dir / "dithered.bmp", "--dither"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(dithered.status, 0) << dithered.err;
    EXPECT_NE(plain.out.find("merged: "), std::string::npos) << plain.out;
    EXPECT_TRUE(read_file(dir / "plain.bmp") == read_file(dir / "dithered.bmp"));
}

// 570000h lies just past 550000h: the entry AA0000h is added for it, but with 64 pixels the
// error never reaches it, so it is dropped again and not reported as used.
TEST(logo_colours, dither_reports_only_the_entries_that_pixels_take) {
    temp_dir dir;
    convert({"-size", "8x8", "xc:#570000", "PNG24:" + dir / "in.png"});
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--dither", "--background", "#000000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("l.bmp: 8x8, 2 palette entries used,"), std::string::npos) << r.out;
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    EXPECT_EQ(shown_entries(b), std::set<uint32_t>{0x550000});
}

// ImageMagick's granite: every pixel lies nearest to AAAAAAh. Dithered, it gets the greys
// around it, and only greys, and shows its lightness.
TEST(logo_colours, dither_gives_a_grey_texture_the_greys_around_it) {
    temp_dir dir;
    convert({"granite:", "PNG24:" + dir / "in.png"});
    rgb_pixels in = read_picture(dir / "in.png");
    run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--dither"});
    ASSERT_EQ(r.status, 0) << r.err;
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    std::set<uint32_t> shown = shown_entries(b);
    EXPECT_GE(shown.size(), 3u);
    // Every entry it reports is one that pixels take.
    EXPECT_NE(r.out.find(", " + std::to_string(shown.size()) + " palette entries used,"),
              std::string::npos)
        << r.out;
    for (uint32_t c : shown)
        EXPECT_TRUE(c >> 16 == (c >> 8 & 0xFF) && c >> 16 == (c & 0xFF)) << std::hex << c;
    long drawn = 0, seen = 0;
    for (int y = 0; y < in.height; y++)
        for (int x = 0; x < in.width; x++)
            drawn += (long)(in.at(x, y) & 0xFF), seen += (long)(b.shown(x, y) & 0xFF);
    EXPECT_NEAR((double)seen / drawn, 1.0, 0.01);
}

// Floyd-Steinberg error diffusion as the textbook has it, for a grey picture between black and
// 555555h: each pixel's error in sixteenths, 7 to the right, 3, 5 and 1 to the row below; what
// would go beyond the picture is lost.
std::vector<uint32_t> floyd_steinberg(const rgb_pixels &in) {
    std::vector<int> carried((size_t)(in.width + 2) * (in.height + 1), 0);
    auto at = [&](int x, int y) -> int & { return carried[(size_t)y * (in.width + 2) + x + 1]; };
    std::vector<uint32_t> out;
    for (int y = 0; y < in.height; y++)
        for (int x = 0; x < in.width; x++) {
            int grey = std::clamp((int)(in.at(x, y) & 0xFF) + at(x, y) / 16, 0, 0x55);
            int shown = grey * 2 > 0x55 ? 0x55 : 0;
            int error = grey - shown;
            if (x + 1 < in.width) at(x + 1, y) += 7 * error;
            at(x - 1, y + 1) += 3 * error;
            at(x, y + 1) += 5 * error;
            if (x + 1 < in.width) at(x + 1, y + 1) += error;
            out.push_back((uint32_t)shown * 0x010101);
        }
    return out;
}

TEST(logo_colours, dither_is_floyd_steinberg) {
    temp_dir dir;
    convert(
        {"-size", "16x64", "gradient:#4B4B4B-#0A0A0A", "-rotate", "90", "PNG24:" + dir / "in.png"});
    rgb_pixels in = read_picture(dir / "in.png");
    ASSERT_EQ(in.width, 64);
    run_result r =
        run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--dither", "--background", "#000000"});
    ASSERT_EQ(r.status, 0) << r.err;
    bmp_pixels b = decode_bmp(read_file(dir / "l.bmp"));
    std::vector<uint32_t> want = floyd_steinberg(in);
    for (int y = 0; y < in.height; y++)
        for (int x = 0; x < in.width; x++)
            ASSERT_EQ(b.shown(x, y), want[(size_t)y * in.width + x]) << x << ", " << y;
}

// The same drawing in every form a PNG can take: the same bitmap. 16-bit samples scaled right
// (5555h is 55h, so the drawing's showable greys come through exactly).
struct png_form {
    const char *name;
    std::vector<std::string> options; // convert's, before the output
    const char *format;
};
void PrintTo(const png_form &f, std::ostream *out) {
    *out << f.name;
}

class png_forms : public testing::TestWithParam<png_form> {};

TEST_P(png_forms, give_the_same_bitmap) {
    const png_form &f = GetParam();
    temp_dir dir;
    convert({"-size", "48x24", "xc:#555555", "+antialias", "-fill", "#AAAAAA", "-draw",
             "rectangle 4,4 20,19", "-fill", "white", "-draw", "rectangle 26,4 43,19",
             "PNG24:" + dir / "plain.png"});
    std::vector<std::string> args = {dir / "plain.png"};
    args.insert(args.end(), f.options.begin(), f.options.end());
    args.push_back(std::string(f.format) + ":" + dir / "form.png");
    convert(args);
    run_result plain = run_ruvdist({"logo", dir / "plain.png", dir / "plain.bmp"});
    run_result form = run_ruvdist({"logo", dir / "form.png", dir / "form.bmp"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(form.status, 0) << form.err;
    EXPECT_NE(form.out.find("moved: nothing"), std::string::npos) << form.out;
    EXPECT_TRUE(read_file(dir / "plain.bmp") == read_file(dir / "form.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    , png_forms,
    testing::Values(png_form{"rgb_16_bits", {"-depth", "16"}, "PNG48"},
                    png_form{"rgba_16_bits", {"-depth", "16", "-alpha", "on"}, "PNG64"},
                    png_form{"grey_16_bits",
                             {"-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=0"},
                             "PNG"},
                    png_form{"palette", {}, "PNG8"},
                    png_form{"interlaced", {"-interlace", "PNG"}, "PNG24"}),
    [](const auto &info) { return std::string(info.param.name); });

// A white frame around a black picture: the border says white, --background says black.
TEST(logo_colours, background_names_entry_0) {
    temp_dir dir;
    convert({"-size", "64x48", "xc:white", "+antialias", "-fill", "black", "-draw",
             "rectangle 4,4 59,43", "-fill", "#FFFF55", "-draw", "rectangle 20,20 40,30",
             "PNG24:" + dir / "in.png"});
    for (const char *given : {"#000000", "#000010"}) {
        run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--background", given,
                                    "--preview", dir / "s.png"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("background: entry 0, #000000, also around and above the picture, "
                             "as --background " +
                             std::string(given) + " asks\n"),
                  std::string::npos)
            << r.out;
        // Every colour of the drawing is one that the screen shows.
        expect_screen(read_picture(dir / "s.png"), read_picture(dir / "in.png"), 0x000000);
        EXPECT_EQ(decode_bmp(read_file(dir / "l.bmp")).palette[0], 0x000000u);
    }
    run_result border = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp"});
    EXPECT_NE(border.out.find("background: entry 0, #FFFFFF, also around and above the picture\n"),
              std::string::npos)
        << border.out;
}

// The border's pixels vote for the background from alpha 128 on: white at 128 (28 of the border's
// 44 pixels) outvotes the two opaque blue columns, at 127 it has no say.
TEST(logo_colours, a_border_pixel_has_its_say_from_alpha_128) {
    for (const auto &[alpha, background] :
         {std::pair<const char *, const char *>{"80", "#FFFFFF"}, {"7F", "#0000AA"}}) {
        temp_dir dir;
        convert({"-size", "16x8", std::string("xc:#FFFFFF") + alpha, "+antialias", "-fill",
                 "#0000AA", "-draw", "line 0,0 0,7", "-draw", "line 15,0 15,7",
                 "PNG32:" + dir / "in.png"});
        run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("background: entry 0, " + std::string(background) +
                             ", also around and above the picture\n"),
                  std::string::npos)
            << "alpha " << alpha << ":\n"
            << r.out;
    }
}

TEST(logo_colours, a_background_that_is_no_colour_is_a_bad_command_line) {
    temp_dir dir;
    convert({"-size", "8x8", "xc:black", "PNG24:" + dir / "in.png"});
    for (const char *given : {"red", "#12345", "#1234567", "#GG0000", "", "000000"}) {
        run_result r = run_ruvdist({"logo", dir / "in.png", dir / "l.bmp", "--background", given});
        EXPECT_EQ(r.status, 2) << given;
        EXPECT_EQ(r.err, "ruvdist: --background needs a colour as #RRGGBB, such as #0000AA\n");
        EXPECT_FALSE(file_exists(dir / "l.bmp"));
    }
}

} // namespace
