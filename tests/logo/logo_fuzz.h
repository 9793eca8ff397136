// One input of the logo fuzz target: how it becomes a logo file, and the check of the logo
// step's screen against the reference frame.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>

// Input layout: byte 0 selects, bytes 1-4 seed the width and the height, the rest is the file.
//   bits 0-1 of byte 0: 0 the file as it is; 1 small width and height (-8 to 31); 2 about the
//            size of the screen (-10 to 1389, -10 to 989); 3 values at the edges of the 16-bit
//            and screen ranges. With 1 to 3 the file is made at least 118 bytes long first.
//   bit 6:   the pixel data is repeated to 30000 bytes or more, so that it spans chunks.
//   bits 2-5: 12 to 15 make the DOS call 2 to 5 of the step fail (the header read, then the
//            reads of pixel data).
//   bit 7:   the header says RLE4 (4 bits a pixel, compression 2), so that the pixel data is
//            read as a run-length stream; with bit 6 too the stream is repeated likewise.
struct logo_fuzz_input {
    std::string file;
    long fail_call = 0;
};
logo_fuzz_input logo_fuzz_decode(const uint8_t *data, size_t size);

// Runs the logo step on the model with the input; "" when the outcome is the reference's.
std::string logo_fuzz_check(const uint8_t *data, size_t size);
