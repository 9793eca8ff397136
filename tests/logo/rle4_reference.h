// RLE4 logo files for the tests, and what the logo step has to draw for them: an encoder with
// the choices that a stream can make (runs, absolute runs, deltas over entry 0, where lines end),
// and a decoder written pixel by pixel, independently of the installer's.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "logo_reference.h"

// How the test encoder writes a picture.
struct rle4_choices {
    bool absolute = true;    // stretches without runs as absolute runs (else runs of one or two)
    int longest_run = 255;   // at most this many pixels a run (encoded or absolute)
    bool delta = false;      // stretches of entry 0 passed over with deltas, across rows too
    bool end_of_line = true; // the last row ends with an end of line before the end of bitmap
};

// The RLE4 stream of the picture that the raw pixel data `raw` holds (rows of
// logo_row_length(width) pixels from the bottom, as the raw file has them), `height` rows.
std::string rle4_encode(int32_t width, int32_t height, const std::string &raw,
                        const rle4_choices &choices = rle4_choices());
// A logo file of the header of make_logo with compression 2 (4 bits a pixel) and `stream`.
std::string make_rle4_logo(int32_t width, int32_t height, const std::string &stream,
                           const logo_palette &palette = test_palette());
// Whether the installer takes the file's pixel data as RLE4 (logo_file.h), by the test's reading.
bool rle4_header(const std::string &file);

// The screen that the logo step leaves for an RLE4 file (rle4_header), and its DOS calls; as
// expected_logo for raw files, which hands RLE4 files to it.
logo_frame expected_rle4_logo(const std::string &file, long fail_call);
// The picture that a well-formed RLE4 file holds, as the installer draws it: L x H palette
// indices, rows from the bottom as in the file, entry 0 where the stream sets no pixel.
std::vector<uint8_t> rle4_picture(const std::string &file);
// The raw logo file of the picture that a well-formed RLE4 file holds: its header with
// compression 0, the pixels of rle4_picture packed as raw rows.
std::string rle4_as_raw(const std::string &file);
