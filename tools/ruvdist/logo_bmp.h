// The logo bitmap RUVLOGO.BMP as the installer reads it: a 118-byte header (file header,
// 40-byte information header, sixteen palette entries), then 4-bit pixels from offset 118,
// rows from the bottom, each row `width` rounded up to even pixels long with no padding. Its rows
// land on screen rows H down to 1; row 0 and everything beside and below show entry 0.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "screen_colours.h"

enum : int {
    LOGO_HEADER_SIZE = 118,
    SCREEN_WIDTH = 640,
    SCREEN_ROWS = 479, // rows 1 to 479 take picture rows; row 0 is never drawn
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
