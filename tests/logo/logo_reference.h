// Logo files built byte by byte, and the screen that the logo step has to leave for any of them,
// worked out in two independent ways: pixel by pixel exactly as the drawing loop goes
// (literal_logo), and per screen position from the pixel's number in the drawing order
// (expected_logo), which stays fast for any header.
#pragma once
#include <array>
#include <initializer_list>
#include <stdint.h>
#include <string>
#include <vector>

#include "logo/logo_file.h"

enum : int {
    LOGO_CHUNK = 30720, // the size of io_buffer
    SCREEN_W = 640,
    SCREEN_H = 480,
};

using rgb_entry = std::array<uint8_t, 3>; // red, green, blue
using logo_palette = std::array<rgb_entry, 16>;

// A palette whose entries quantise to values unlike the graphics kernel's start-up palette in
// every register, with components taken from the edges of the four intensity ranges.
const logo_palette &test_palette();

// The header (a standard BMP header for a 4-bit, uncompressed picture) and `pixels`.
std::string make_logo(int32_t width, int32_t height, const std::string &pixels,
                      const logo_palette &palette = test_palette());
// The bytes of the values given, each 0 to 255: a piece of a file written out by hand.
std::string byte_string(std::initializer_list<int> values);
// `count` bytes of pixel data with no period short of 251 bytes: byte i is (i * 7 + i / 251).
std::string pattern_bytes(size_t count);
void set_long(std::string &file, size_t offset, uint32_t value);
uint32_t get_long(const std::string &file, size_t offset);

// The EGA colour value of an 8-bit colour by the intensity thresholds 80h, C0h and FAh.
uint8_t quantised_colour(uint8_t red, uint8_t green, uint8_t blue);

// What the logo step leaves. `fail_call` is the number of the counted DOS call that fails, as
// the PC model counts them: 1 the open, 2 the header read, then the reads of pixel data, then
// the close (0: none fails).
struct logo_frame {
    bool graphics = false;           // graphics mode entered
    std::vector<uint8_t> pixels;     // 640 x 480 pixel values from the top row (with graphics)
    std::array<uint8_t, 16> palette; // attribute palette registers (with graphics)
    long calls = 0;                  // counted DOS calls: open, reads, close
    uint8_t at(int x, int y) const { return pixels[(size_t)y * SCREEN_W + x]; }
};

// Open, header read and the checks before graphics mode, as the logo step makes them: false
// when graphics mode is not entered. `frame` then holds the calls made (open, header read, close),
// and with graphics the palette and a screen of entry 0.
bool logo_enters_graphics(const std::string &file, long fail_call, logo_frame &frame);

// Raw pixel data (every header but RLE4's, see rle4_reference.h).
// Pixel by pixel: y from H down while y > 0, x from 0 while x < L, a read whenever the chunk is
// used up, each pixel handed to a pixel operation that ignores positions off the screen. After
// a read has delivered nothing no further read is made (it would deliver nothing either).
// Takes L x H steps: for small pictures only.
logo_frame literal_logo(const std::string &file, long fail_call = 0);
// The same screen from each pixel's number n in the drawing order: pixel n shows nibble n of
// the pixel data, or, past its end, the high nibble of the first byte of the last chunk read
// (of the file's first byte when there is no pixel data). An RLE4 file goes to
// expected_rle4_logo.
logo_frame expected_logo(const std::string &file, long fail_call = 0);

// The row length and row count as the reader takes them from the header.
int16_t logo_row_length(const std::string &file);
int16_t logo_row_count(const std::string &file);
