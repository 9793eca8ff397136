// Fixtures of the ruvdist logo tests: the bitmap that ruvdist logo writes, decoded by its
// layout (logo/logo_file.h), and the screen that the installer leaves for it.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "dist_fixtures.h"

// A 4-bit BMP's palette entries (0xRRGGBB, the bytes as written) and its pixels' indices, rows
// from the top, `width` columns (raw in the standard layout, rows padded to 4 bytes, or RLE4).
struct bmp_pixels {
    int width = 0, height = 0;
    uint32_t palette[16];
    std::vector<uint8_t> index;
    uint8_t at(int x, int y) const { return index[(size_t)y * width + x]; }
    uint32_t shown(int x, int y) const { return screen_colour(palette[at(x, y)]); }
};
bmp_pixels decode_bmp(const std::string &file);

// The screen that the installer leaves: rows of `shown` from screen row 1, the rest `background`.
void expect_screen(const rgb_pixels &screen, const rgb_pixels &shown, uint32_t background);

// The last line of a text, without its line end.
std::string last_line(const std::string &text);
