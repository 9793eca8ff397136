#pragma once
#include <stdint.h>

// The RLE4 pixel data (logo_file.h) that follows the header in the open file `handle`: rows of
// `row_length` pixels, `row_count` of them, from screen row `row_count` up, read through
// io_buffer chunk by chunk. The first chunk is read before graphics mode is entered, so that a
// floppy's read of it follows the header's at once (the mode switch in between would let its
// sectors pass the head); nothing is read for a picture without rows or columns.
void start_rle4_pixels(int handle, int16_t row_length, int16_t row_count);
// Draws the pixel data that start_rle4_pixels began. A stream that ends early, a run or a delta
// past the picture, or a failed read ends the drawing; the pixels decoded before it are on the
// screen.
void draw_rle4_pixels();
