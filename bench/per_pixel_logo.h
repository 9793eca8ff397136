// The per-pixel logo step, for comparison in the benchmarks: logo/show_logo.cpp compiled once
// more (cmake/bench.cmake) as show_logo_per_pixel, with the same file reads, palette and screen
// as show_logo, but its rows drawn by put_row_per_pixel: one pixel operation per pixel, as the
// logo step drew before it had the row operation.
#pragma once
#include <stdint.h>

void show_logo_per_pixel();
// put_row's contract, kept with put_pixel alone.
void put_row_per_pixel(int16_t x, int16_t y, const uint8_t *pixels, int16_t count);
