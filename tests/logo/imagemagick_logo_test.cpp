// Bitmaps written by a real image tool: ImageMagick's BMP3 writer, 4 bits a pixel, rows padded
// to 4 bytes as the BMP layout has them. Widths that are a multiple of 8 show the image as it
// is; width 7 adds one column from the fill nibble; width 5 shows the rows after the first
// shifted by the fill bytes, as the installer reads rows without padding. In every case the
// screen is the reference frame (logo_reference.h) of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "logo_images.h"
#include "logo_model.h"

namespace {

// Sixteen colours with every component at 00h, 80h, C0h or FFh: one per EGA intensity, so that
// the screen shows each at the DAC's 0, 21, 42 or 63.
const rgb_entry COLOURS[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0xC0, 0x00}, {0x00, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xC0, 0x00, 0xC0}, {0xFF, 0xFF, 0xFF},
    {0x80, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0x80, 0xC0, 0xFF}, {0xFF, 0x80, 0x00},
    {0x00, 0x80, 0xC0}, {0xC0, 0xFF, 0x80}, {0xFF, 0x00, 0x80}, {0x80, 0xFF, 0xC0},
};

int pattern(int x, int row) {
    return (x * 5 + row * 3 + x / 16) % 16;
}

uint8_t on_screen(uint8_t component) {
    int dac = component < 0x80 ? 0 : component < 0xC0 ? 21 : component < 0xFA ? 42 : 63;
    return (uint8_t)(dac * 255 / 63);
}

// The image as a binary PPM, and the BMP3 file that ImageMagick makes of it.
std::string magick_bmp(const temp_dir &dir, int width, int height) {
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int row = 0; row < height; row++)
        for (int x = 0; x < width; x++)
            for (uint8_t c : COLOURS[pattern(x, row)])
                ppm += (char)c;
    write_file(dir / "pattern.ppm", ppm);
    run_result convert = run_program({convert_program(), "pattern.ppm", "-type", "Palette",
                                      "-compress", "none", "BMP3:pattern.bmp"},
                                     dir.path());
    if (convert.status != 0)
        throw std::runtime_error("ImageMagick failed (" + std::to_string(convert.status) +
                                 "): " + convert.err);
    return read_file(dir / "pattern.bmp");
}

enum class layout { exact, fill_column, sheared };

struct magick_case {
    int width, height;
    layout kind;
};

void PrintTo(const magick_case &c, std::ostream *out) {
    *out << c.width << "x" << c.height;
}

class imagemagick_bitmap : public testing::TestWithParam<magick_case> {};

TEST_P(imagemagick_bitmap, screen_shows_the_image) {
    const magick_case &c = GetParam();
    temp_dir dir;
    std::string file = magick_bmp(dir, c.width, c.height);
    // What the reader assumes of the file must hold for ImageMagick's.
    ASSERT_EQ(get_long(file, LOGO_DATA_OFFSET_OFFSET), (uint32_t)LOGO_HEADER_SIZE)
        << "pixel data offset";
    ASSERT_EQ((uint8_t)file[LOGO_BITS_OFFSET], 4) << "bits per pixel";
    ASSERT_EQ(get_long(file, LOGO_WIDTH_OFFSET), (uint32_t)c.width);
    ASSERT_EQ(get_long(file, LOGO_HEIGHT_OFFSET), (uint32_t)c.height);
    size_t row_bytes = ((size_t)c.width + 7) / 8 * 4;
    ASSERT_EQ(file.size(), LOGO_HEADER_SIZE + row_bytes * c.height);
    std::set<int> used;
    for (int row = 0; row < c.height; row++)
        for (int x = 0; x < c.width; x++)
            used.insert(pattern(x, row));
    ASSERT_EQ(used.size(), 16u) << "the image must use all sixteen colours";

    logo_run run = run_show_logo(file);
    ASSERT_TRUE(run.graphics);
    EXPECT_EQ(frame_difference(*run.screen, expected_logo(file)), "");

    std::vector<uint8_t> rgb = screen_rgb(*run.screen);
    auto screen_at = [&](int x, int y) { return &rgb[((size_t)y * SCREEN_W + x) * 3]; };
    // Image row i (0 at the top) is file row H - 1 - i, drawn at y = i + 1.
    auto matches_image = [&](int row) {
        for (int x = 0; x < c.width; x++)
            for (int k = 0; k < 3; k++)
                if (screen_at(x, row + 1)[k] != on_screen(COLOURS[pattern(x, row)][k]))
                    return false;
        return true;
    };
    const uint8_t *entry0 = (const uint8_t *)file.data() + LOGO_PALETTE_OFFSET;
    const uint8_t background[3] = {on_screen(entry0[LOGO_ENTRY_RED]),
                                   on_screen(entry0[LOGO_ENTRY_GREEN]),
                                   on_screen(entry0[LOGO_ENTRY_BLUE])};
    int drawn_width = c.width + c.width % 2;
    int shown_rows = std::min(c.height, SCREEN_H - 1);
    if (c.kind == layout::sheared) {
        // The first row in the file, the image's bottom row, is still in place; the rows after
        // it are not.
        EXPECT_TRUE(matches_image(c.height - 1));
        for (int row = 0; row < c.height - 1; row++)
            EXPECT_FALSE(matches_image(row)) << "image row " << row << " is not shifted";
        return;
    }
    for (int row = 0; row < shown_rows; row++)
        EXPECT_TRUE(matches_image(row)) << "image row " << row;
    if (c.kind == layout::fill_column) {
        // Column `width` comes from the low nibble of the last byte of each file row.
        for (int y = 1; y <= c.height; y++) {
            uint8_t last = (uint8_t)
                file[LOGO_HEADER_SIZE + (size_t)(c.height - y) * row_bytes + row_bytes - 1];
            EXPECT_EQ(screen_pixel(*run.screen, c.width, y), last & 0x0F) << "row y = " << y;
        }
    }
    // Everything else shows pixel value 0 in the colour of palette entry 0.
    long others = 0;
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            if (y >= 1 && y <= shown_rows && x < drawn_width) continue;
            if (screen_pixel(*run.screen, x, y) != 0 ||
                std::memcmp(screen_at(x, y), background, 3) != 0)
                others++;
        }
    }
    EXPECT_EQ(others, 0) << "pixels outside the picture that are not the background";
}

INSTANTIATE_TEST_SUITE_P(, imagemagick_bitmap,
                         testing::Values(magick_case{640, 480, layout::exact},
                                         magick_case{8, 6, layout::exact},
                                         magick_case{7, 6, layout::fill_column},
                                         magick_case{5, 6, layout::sheared}),
                         [](const testing::TestParamInfo<magick_case> &info) {
                             return "width_" + std::to_string(info.param.width);
                         });

} // namespace
