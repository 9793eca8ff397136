// A PNG file as 8-bit RGBA pixels, through libpng. The samples are taken as they stand in the
// file, with no gamma conversion; 16-bit samples are scaled to 8 bits, rounded (5555h is 55h).
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top, 4 bytes a pixel
};

enum class png_outcome {
    read,
    refused,   // `problem` says why (one line)
    too_large, // the header declares more than max_width x max_height: `out` has only the size
};

// Reads a regular file only; its size is taken from the header and checked before anything is
// decoded.
png_outcome read_png(const std::string &path, int max_width, int max_height, picture &out,
                     std::string &problem);

// The kind of picture that a file's first bytes say it is: "PNG", "GIF", "JPEG", "BMP" ("BM"), or
// "" for none of them.
std::string picture_kind(const std::string &bytes);
