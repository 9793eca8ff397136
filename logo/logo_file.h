// The logo file RUVLOGO.BMP as the installer reads it: a 118-byte header (the 14-byte file
// header, the 40-byte information header, sixteen 4-byte palette entries), then from offset 118
// the pixel data, rows from the bottom up, each row L pixels (the width rounded up to even), of
// palette indices 0 to 15. Raw (every compression but RLE4): two pixels a byte, the high nibble
// the left one, rows without padding. RLE4 (4 bits a pixel and compression 2): the standard
// run-length stream below. Numbers are little-endian. The installer, ruvdist and the tests all
// take the layout from here; nothing in it needs more than <stdint.h>, for it is part of
// INSTALL.COM.
#pragma once
#include <stdint.h>

enum : uint16_t {
    LOGO_HEADER_SIZE = 118, // the pixel data follows at once
    LOGO_INFO_HEADER_SIZE = 40,
    LOGO_SIGNATURE_OFFSET = 0, // "BM"
    LOGO_FILE_SIZE_OFFSET = 2,
    LOGO_DATA_OFFSET_OFFSET = 10, // where a standard BMP's pixel data starts
    LOGO_INFO_SIZE_OFFSET = 14,
    LOGO_WIDTH_OFFSET = 18,  // signed 32 bits
    LOGO_HEIGHT_OFFSET = 22, // signed 32 bits; negative: rows from the top (drawn as nothing)
    LOGO_PLANES_OFFSET = 26, // 16 bits
    LOGO_BITS_OFFSET = 28,   // 16 bits a pixel
    LOGO_COMPRESSION_OFFSET = 30,
    LOGO_DATA_SIZE_OFFSET = 34,
    LOGO_X_RESOLUTION_OFFSET = 38,
    LOGO_Y_RESOLUTION_OFFSET = 42,
    LOGO_COLOURS_USED_OFFSET = 46,
    LOGO_IMPORTANT_COLOURS_OFFSET = 50,
    LOGO_PALETTE_OFFSET = 54, // entry i at 54 + 4i: blue, green, red, a reserved byte
    LOGO_PALETTE_ENTRY_SIZE = 4,
    LOGO_PALETTE_ENTRIES = 16,
    LOGO_ENTRY_BLUE = 0,
    LOGO_ENTRY_GREEN = 1,
    LOGO_ENTRY_RED = 2,
};

// RLE4: the pixel data is a stream of two-byte codes. A first byte N from 1 to 255 is an encoded
// run: N pixels that take the two nibbles of the second byte in turn, high first. A first byte
// 0 is an escape, its second byte saying which:
//   0  end of line: the rest of the row keeps entry 0, and the next row begins at column 0;
//   1  end of bitmap: every pixel not yet reached keeps entry 0;
//   2  delta: two more bytes, DX and DY, move the position DX columns right and DY rows up
//      (towards the top of the picture); the pixels passed over keep entry 0;
//   3 to 255: an absolute run of that many pixels, packed two a byte as raw pixels, the bytes
//      filled up to an even number.
// The installer draws the pixels of L columns and H rows, each finished row as the raw rows go;
// a run or a delta past the row's end or past the last row, or a stream that stops before the
// end of the picture, ends the drawing there (the pixels before it stay on the screen, as after
// a read error).
enum : uint16_t {
    LOGO_COMPRESSION_RLE4 = 2, // with LOGO_RLE4_BITS bits a pixel
    LOGO_RLE4_BITS = 4,
    LOGO_RLE4_ESCAPE = 0,
    LOGO_RLE4_END_OF_LINE = 0,
    LOGO_RLE4_END_OF_BITMAP = 1,
    LOGO_RLE4_DELTA = 2,
    LOGO_RLE4_LONGEST_RUN = 255,
    LOGO_RLE4_SHORTEST_ABSOLUTE = 3,
};

// The 640x480 screen that the picture is drawn on: its rows land on screen rows H down to 1,
// so at most 479 of them show; row 0 and everything beside and below show palette entry 0.
enum : int16_t {
    LOGO_SCREEN_WIDTH = 640,
    LOGO_SCREEN_HEIGHT = 480,
    LOGO_SHOWN_ROWS = LOGO_SCREEN_HEIGHT - 1,
};

static inline int32_t logo_long(const uint8_t *at) {
    return (int32_t)((uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 |
                     (uint32_t)at[3] << 24);
}

static inline uint16_t logo_word(const uint8_t *at) {
    return (uint16_t)(at[0] | at[1] << 8);
}

// The row length L as the installer takes it: the width plus one when it is odd (rem taking the
// dividend's sign), of which only the low 16 bits, signed, bound the columns.
static inline int16_t logo_row_length(int32_t width) {
    return (int16_t)((uint32_t)width + (uint32_t)(width % 2));
}

// The row count H: the low 16 bits of the height, signed.
static inline int16_t logo_row_count(int32_t height) {
    return (int16_t)height;
}

// Whether the installer reads the pixel data as RLE4: 4 bits a pixel and compression 2; any
// other header is read as raw pixels.
static inline bool logo_is_rle4(const uint8_t *header) {
    return logo_word(header + LOGO_BITS_OFFSET) == LOGO_RLE4_BITS &&
           logo_long(header + LOGO_COMPRESSION_OFFSET) == LOGO_COMPRESSION_RLE4;
}
