// The screen as RGB and as a PNG file (libpng).
#include <png.h>

#include "host/host_files.h"
#include "vga_screen.h"

uint8_t screen_pixel(const vga_screen &screen, int x, int y) {
    int offset = y * 80 + x / 8;
    int bit = 7 - (x & 7);
    uint8_t value = 0;
    for (int p = 0; p < 4; p++)
        value |= (uint8_t)(((screen.planes[p][offset] >> bit) & 1) << p);
    return value;
}

// The DAC's 6-bit scale to 8 bits: 0 -> 0, 63 -> 255.
static uint8_t to_8_bits(uint8_t six) {
    return (uint8_t)((six & 0x3F) * 255 / 63);
}

std::vector<uint8_t> screen_rgb(const vga_screen &screen) {
    std::vector<uint8_t> rgb(640 * 480 * 3);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            // Mode control bit 7 clear and colour select 0: the register is the DAC entry.
            const uint8_t *entry = screen.dac[screen.palette[screen_pixel(screen, x, y)] & 0x3F];
            for (int c = 0; c < 3; c++)
                rgb[(y * 640 + x) * 3 + c] = to_8_bits(entry[c]);
        }
    }
    return rgb;
}

// libpng's output into memory.
static void append_to_string(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string *>(png_get_io_ptr(png))->append((const char *)data, length);
}
static void flush_nothing(png_structp) {}

std::string write_screen_png(const vga_screen &screen, const std::string &path) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "libpng cannot make the PNG";
    }
    std::vector<uint8_t> rgb = screen_rgb(screen);
    png_set_write_fn(png, &bytes, append_to_string, flush_nothing);
    png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 480; y++)
        png_write_row(png, rgb.data() + y * 640 * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Whole or not at all: a screenshot there before stays as it was when this one cannot be
    // written.
    return write_file_whole(path, bytes);
}
