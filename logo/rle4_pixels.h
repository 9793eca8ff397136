#pragma once
#include <stdint.h>

// Draws the RLE4 pixel data (logo_file.h) that follows the header in the open file `handle`:
// rows of `row_length` pixels, `row_count` of them, from screen row `row_count` up, read through
// io_buffer chunk by chunk. A stream that ends early, a run or a delta past the picture, or a
// failed read ends the drawing; the pixels decoded before it are on the screen.
void draw_rle4_pixels(int handle, int16_t row_length, int16_t row_count);
