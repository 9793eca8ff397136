// The VGA screen in mode 12h as the model holds it, and its conversion to RGB:
// pixel value (one bit in each of the four planes) -> attribute palette register -> DAC entry
// (6-bit components) -> 8-bit RGB.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "platform/vga_registers.h"

struct vga_screen {
    uint8_t planes[4][VGA_PLANE_SIZE]; // bit 7 of byte 0 of each plane is pixel (0, 0)
    uint8_t palette[16];               // attribute palette registers
    uint8_t dac[256][3];               // 6-bit red, green, blue
};

// The pixel value 0..15 at (x, y).
uint8_t screen_pixel(const vga_screen &screen, int x, int y);
// 640x480 RGB, 3 bytes a pixel, rows from the top.
std::vector<uint8_t> screen_rgb(const vga_screen &screen);
// Writes the screen as an 8-bit RGB PNG (libpng, into memory), whole or not at all
// (write_file_whole); "" or what failed (one line, without the path).
std::string write_screen_png(const vga_screen &screen, const std::string &path);
