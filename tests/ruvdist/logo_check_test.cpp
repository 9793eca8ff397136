// ruvdist check on the logo file: an RLE4 bitmap is judged as the installer draws it (a stream
// that ends early or goes past the picture is an error naming the row; the palette entries that
// the screen shows are those its pixels take), and a picture of another kind under the bitmap's
// name is said as what it is.
#include <gtest/gtest.h>

#include "logo_fixtures.h"
#include "rle4_reference.h"

namespace {

std::string codes(std::initializer_list<int> values) {
    return byte_string(values);
}

// Entries of bytes that the screen shows as they are, but 5 and 6, which show as black.
logo_palette plain_palette() {
    logo_palette p;
    for (int i = 0; i < 16; i++)
        p[i] = {(uint8_t)(i & 1 ? 0xFF : 0), (uint8_t)(i & 2 ? 0xC0 : 0),
                (uint8_t)(i & 4 ? 0x80 : 0)};
    p[5] = p[6] = {0x30, 0, 0};
    return p;
}

std::string rle4(int32_t width, int32_t height, const std::string &stream) {
    return make_rle4_logo(width, height, stream, plain_palette());
}

// A flat drawing made into an RLE4 bitmap by ruvdist logo, `cut` bytes short.
std::string drawn_rle4(const temp_dir &dir, size_t cut = 0) {
    convert({"-size", "301x40", "xc:#0000AA", "+antialias", "-fill", "#FFFF55", "-draw",
             "rectangle 10,10 100,30", "PNG24:" + dir / "in.png"});
    run_ruvdist({"logo", "-q", dir / "in.png", dir / "DRAWN.BMP"});
    std::string bmp = read_file(dir / "DRAWN.BMP");
    return bmp.substr(0, bmp.size() - cut);
}

struct logo_check_case {
    const char *name;
    std::string (*logo)(const temp_dir &);
    int status;
    std::vector<std::string> lines; // standard error
};
void PrintTo(const logo_check_case &c, std::ostream *out) {
    *out << c.name;
}

const logo_check_case CASES[] = {
    {"rle4_as_ruvdist_logo_writes_it", [](const temp_dir &d) { return drawn_rle4(d); }, 0, {}},
    // Its last row's end of line and the end of bitmap, and then a run more, are missing.
    {"rle4_cut_short",
     [](const temp_dir &d) { return drawn_rle4(d, 6); },
     1,
     {"error: RUVLOGO.BMP: RLE4 pixel data that ends in row 1 of 40 (from the top), before its "
      "end of bitmap: the installer draws only what comes before (ruvdist logo writes a whole "
      "file)"}},
    {"rle4_file_ends_before_the_last_row",
     [](const temp_dir &) {
         return rle4(8, 3, codes({8, 0x12, 0, 0, 4, 0x34}));
     },
     1,
     {"error: RUVLOGO.BMP: RLE4 pixel data that ends in row 2 of 3 (from the top), before its "
      "end of bitmap: the installer draws only what comes before (ruvdist logo writes a whole "
      "file)"}},
    {"rle4_run_past_the_row_end",
     [](const temp_dir &) {
         return rle4(8, 3, codes({6, 0x12, 3, 0x34, 0, 1}));
     },
     1,
     {"error: RUVLOGO.BMP: RLE4 pixel data with a run past the end of row 3 of 3 (from the top), "
      "rows being 8 pixels: the installer stops drawing there"}},
    {"rle4_absolute_run_past_the_row_end",
     [](const temp_dir &) {
         return rle4(8, 3, codes({0, 0, 0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0}));
     },
     1,
     {"error: RUVLOGO.BMP: RLE4 pixel data with a run past the end of row 2 of 3 (from the top), "
      "rows being 8 pixels: the installer stops drawing there"}},
    {"rle4_delta_past_the_picture",
     [](const temp_dir &) {
         return rle4(8, 3, codes({2, 0x12, 0, 2, 0, 3, 0, 1}));
     },
     1,
     {"error: RUVLOGO.BMP: RLE4 pixel data with a delta past the picture in row 3 of 3 (from the "
      "top): the installer stops drawing there"}},
    // Entry 6 only in the row below the screen, entry 5 on it: only 5 is said.
    {"rle4_entries_that_the_screen_shows",
     [](const temp_dir &) {
         return rle4(8, 480, codes({8, 0x66, 0, 0, 8, 0x55, 0, 1}));
     },
     0,
     {"warning: RUVLOGO.BMP: 8x480 is larger than the screen shows (640x479); the rest is cut off",
      "warning: RUVLOGO.BMP: palette entry 5, bytes 30 00 00, shows on the screen as 00 00 00"}},
    {"rle4_absolute_run_and_its_fill_byte",
     [](const temp_dir &) {
         return rle4(8, 1, codes({0, 5, 0x12, 0x34, 0x10, 0, 3, 0x12, 0, 1}));
     },
     0,
     {}},
    // RLE4 rows have no padding to shear: an odd width is drawn as it stands.
    {"rle4_odd_width_does_not_shear",
     [](const temp_dir &) {
         return rle4(301, 1, codes({255, 0x11, 47, 0x11, 0, 1}));
     },
     0,
     {}},
    {"rle4_with_eight_bits_a_pixel",
     [](const temp_dir &) {
         std::string f = rle4(8, 1, codes({8, 0x11, 0, 1}));
         f[LOGO_BITS_OFFSET] = 8;
         return f;
     },
     1,
     {"error: RUVLOGO.BMP: 8 bits a pixel (not 4): the installer reads 4-bit pixels right after a "
      "118-byte header (ruvdist logo makes such a file)"}},
    {"rle8_compression",
     [](const temp_dir &) {
         std::string f = rle4(8, 1, codes({8, 0x11, 0, 1}));
         set_long(f, LOGO_COMPRESSION_OFFSET, 1);
         return f;
     },
     1,
     {"error: RUVLOGO.BMP: compression 1 (not 0, raw, or 2, RLE4): the installer reads 4-bit "
      "pixels right after a 118-byte header (ruvdist logo makes such a file)"}},
    // Pictures of other kinds under the bitmap's name, known by their first bytes.
    {"a_png",
     [](const temp_dir &d) {
         convert({"-size", "64x32", "xc:#0000AA", "PNG24:" + d / "x.png"});
         return read_file(d / "x.png");
     },
     1,
     {"error: RUVLOGO.BMP: a PNG picture, not a bitmap: the installer would draw its bytes as "
      "noise (ruvdist logo makes the bitmap of it)"}},
    {"a_gif",
     [](const temp_dir &d) {
         convert({"-size", "64x32", "xc:#0000AA", "GIF:" + d / "x.gif"});
         return read_file(d / "x.gif");
     },
     1,
     {"error: RUVLOGO.BMP: a GIF picture, not a bitmap: the installer would draw its bytes as "
      "noise (ruvdist logo makes the bitmap of a PNG: convert it to one first)"}},
    {"a_jpeg",
     [](const temp_dir &d) {
         convert({"-size", "64x32", "xc:#0000AA", "JPEG:" + d / "x.jpg"});
         return read_file(d / "x.jpg");
     },
     1,
     {"error: RUVLOGO.BMP: a JPEG picture, not a bitmap: the installer would draw its bytes as "
      "noise (ruvdist logo makes the bitmap of a PNG: convert it to one first)"}},
};

class logo_check : public testing::TestWithParam<logo_check_case> {};

TEST_P(logo_check, finds_what_the_installer_makes_of_it) {
    const logo_check_case &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist", {"RUVLOGO.BMP"});
    write_file(dir / "dist/RUVLOGO.BMP", c.logo(dir));
    run_result r = run_ruvdist({"check", "--quiet", dir / "dist"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(lines_of(r.err), c.lines);
}

INSTANTIATE_TEST_SUITE_P(, logo_check, testing::ValuesIn(CASES),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
