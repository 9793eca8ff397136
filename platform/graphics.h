// The graphics services the installer uses: a small BGI-style kernel with one linked-in device
// driver (EGA/VGA), mode 12h (640x480, 16 colours), a pixel operation and a row operation.
#pragma once
#include <stdint.h>

enum : int16_t {
    GRAPH_VGA = 9,    // driver code
    GRAPH_VGA_HI = 2, // mode code: 640x480, 16 colours
    GR_OK = 0,
    GR_NO_INIT = -1, // graphics not initialised
    GR_NOT_DETECTED = -2,
    GR_FILE_NOT_FOUND = -3,
    GR_INVALID_DRIVER = -4,
    GR_INVALID_MODE = -10,
};

// A device driver image as the program holds it. Registration checks the signature alone: an
// image signed as the linked-in EGA/VGA driver is taken.
struct graphics_driver {
    char signature[8];
    uint8_t bios_mode; // the video BIOS mode that the driver's one mode sets
};
extern const graphics_driver egavga_driver;

// Registers a linked-in driver image: its slot number (0 or more), or a negative code.
int16_t register_graphics_driver(const graphics_driver *image);

// Saves the video mode in use and enters the driver's mode: screen cleared, attribute palette
// registers 0..15 = 0,1,2,3,4,5,20,7,56..63, border 0, the whole screen the viewport.
// On failure the driver code is set to the (negative) result and the video mode is untouched.
void initgraph(int16_t *driver, int16_t *mode, const char *driver_path);
// The code of the last failure, 0 when there was none; resets it to 0.
int16_t graph_result();
// Sets the pixel at (x, y), origin top left, to colour 0..15; positions off the screen are ignored.
void put_pixel(int16_t x, int16_t y, int16_t colour);
// Sets `count` pixels of row y from column x on to packed colours: two a byte, the high nibble
// the left pixel, pixel 0 in the high nibble of pixels[0]. The screen becomes what put_pixel
// would make of each of them (positions off the screen ignored, every other pixel kept). From an
// even x, the whole video-memory bytes among them are written plane by plane; a row from an odd
// x, whose pixels straddle the packed bytes, goes pixel by pixel.
void put_row(int16_t x, int16_t y, const uint8_t *pixels, int16_t count);
// Sets the saved video mode again; without graphics mode it only sets the result to -1.
void close_graph();
