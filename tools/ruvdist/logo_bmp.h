// The logo bitmap RUVLOGO.BMP (its layout in logo/logo_file.h) read into its header fields, and
// written as a standard 4-bit BMP whose rows the installer reads alike.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "logo/logo_file.h"
#include "screen_colours.h"

enum : int {
    SCREEN_WIDTH = LOGO_SCREEN_WIDTH,
    SCREEN_ROWS = LOGO_SHOWN_ROWS, // rows 1 to 479 take picture rows; row 0 is never drawn
};

struct logo_header {
    std::string signature; // "BM" in a BMP file
    int32_t width = 0, height = 0;
    uint32_t data_offset = 0, info_size = 0, compression = 0;
    uint16_t planes = 0, bits = 0;
    rgb palette[16]; // the bytes of each entry
};

// False when the file is shorter than the header.
bool read_logo_header(const std::string &file, logo_header &header);
// The row length and row count as the installer takes them (16-bit, signed).
int16_t installer_row_length(const logo_header &header);
int16_t installer_row_count(const logo_header &header);

// A standard 4-bit BMP whose rows the installer reads alike: `width` a multiple of 8. `pixels`
// are palette indices, rows from the top.
std::string make_logo_bmp(int width, int height, const rgb (&palette)[16],
                          const std::vector<uint8_t> &pixels);
