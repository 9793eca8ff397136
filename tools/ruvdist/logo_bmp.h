// The logo bitmap RUVLOGO.BMP (its layout in logo/logo_file.h) read into its header fields, its
// RLE4 pixel data followed as the installer follows it, and written as a standard 4-bit BMP,
// raw or RLE4, that the installer and other programs read alike.
#pragma once
#include <functional>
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
    bool rle4 = false; // the installer reads the pixel data as RLE4
    rgb palette[16];   // the bytes of each entry
};

// False when the file is shorter than the header.
bool read_logo_header(const std::string &file, logo_header &header);
// The row length and row count as the installer takes them (16-bit, signed).
int16_t installer_row_length(const logo_header &header);
int16_t installer_row_count(const logo_header &header);

// How the installer's drawing of RLE4 pixel data ends.
struct rle4_ending {
    enum kind {
        whole,      // an end of bitmap, or the last row ended
        file_ends,  // the file ends first
        run_past,   // a run past the end of its row
        delta_past, // a delta past the row's end or the last row
    } how = whole;
    int row = 0; // the file's row (from the bottom) in which it ended
};
// Follows the RLE4 pixel data of `file` as the installer draws it, handing each pixel that it
// sets to `pixel` (column, the file's row from the bottom, palette index).
rle4_ending follow_rle4(const logo_header &header, const std::string &file,
                        const std::function<void(int, int, uint8_t)> &pixel);

enum class logo_format { raw, rle4 };
// A standard 4-bit BMP whose rows the installer reads alike: `width` a multiple of 8. `pixels`
// are palette indices, rows from the top. RLE4 writes every pixel (no delta, no line left short),
// each row ended, the last by an end of bitmap too.
std::string make_logo_bmp(int width, int height, const rgb (&palette)[16],
                          const std::vector<uint8_t> &pixels, logo_format format);
