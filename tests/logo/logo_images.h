// Pictures as the tests compare them: PNG files decoded with libpng, the DOS test build's
// screen dump (C:\SCREEN.DMP), and the tools that make and convert them.
#pragma once
#include <memory>
#include <stdint.h>
#include <string>
#include <vector>

#include "harness.h"
#include "vga_screen.h"

struct rgb_image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows from the top
};

// Throws when the file is no PNG that libpng can read.
rgb_image read_png(const std::string &path);
// "" when both are the same size with the same pixels, otherwise what differs.
std::string image_difference(const rgb_image &got, const rgb_image &want);

enum : size_t {
    DUMP_PALETTE_OFFSET = 4 * 38400,
    DUMP_DAC_OFFSET = DUMP_PALETTE_OFFSET + 16,
    DUMP_SIZE = DUMP_DAC_OFFSET + 768,
};
// C:\SCREEN.DMP: planes 0 to 3, the attribute palette registers, the DAC.
std::string screen_dump_bytes(const vga_screen &screen);
std::unique_ptr<vga_screen> parse_screen_dump(const std::string &bytes); // throws on a bad size

std::string vga_dump_png_program(); // the host tool, in the build folder
std::string convert_program();      // ImageMagick's convert

// A distribution folder for child runs: the sample distribution's files (build/dist) without
// its logo, INSTDUMP.COM beside INSTALL.COM, and `logo` as RUVLOGO.BMP when given.
void make_distribution(const std::string &folder, const std::string *logo);
