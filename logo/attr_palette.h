#pragma once
#include <stdint.h>

// The intensity that a palette byte reaches on the adapter: 0 none (00h-7Fh), 1 one third
// (80h-BFh), 2 two thirds (C0h-F9h), 3 full (FAh-FFh).
uint8_t ega_intensity(uint8_t value);

// The EGA 6-bit colour value for three 8-bit intensities: per component, a low-weight bit
// (one third: red 20h, green 10h, blue 08h) and a high-weight bit (two thirds: 04h, 02h, 01h).
uint8_t ega_colour_value(uint8_t red, uint8_t green, uint8_t blue);

// Loads attribute palette register `index` (0..15) with the colour, through ports 3DAh and 3C0h.
void set_attr_palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
