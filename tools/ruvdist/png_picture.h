// A PNG file as 8-bit RGBA pixels, through libpng.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top, 4 bytes a pixel
};

// "" on success, else why the file could not be read.
std::string read_png(const std::string &path, picture &out);
