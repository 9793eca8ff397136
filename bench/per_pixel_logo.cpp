// The logo step as it was before it drew whole rows: one pixel operation per pixel, the refill
// test once per byte. Kept for the benchmarks only (BENCH.COM's "pixel" row and INSTPIX.COM);
// the installer draws with logo/show_logo.cpp.
#include "per_pixel_logo.h"

#include "logo/attr_palette.h"
#include "installer/run_state.h"
#include "platform/dos.h"
#include "platform/graphics.h"

enum : int16_t {
    HEADER_SIZE = 118, // file header, information header, 16 palette entries; pixels follow
    WIDTH_OFFSET = 18,
    HEIGHT_OFFSET = 22,
    PALETTE_OFFSET = 54, // entry i: blue, green, red, reserved at 54 + 4i
    SCREEN_WIDTH = 640,
    SCREEN_HEIGHT = 480,
};

// Drawing state of the one call.
static int logo_handle;
static int16_t chunk_count; // bytes the last read delivered; -1 after a read error
static uint16_t read_pos;   // index in io_buffer of the byte that supplies the next two pixels
// A read delivered nothing: every further pixel takes the high nibble of io_buffer[0], the
// first byte of the last chunk that delivered data. Nothing more is read from the file.
static bool file_ended;

static int32_t header_long(int16_t offset) {
    const uint8_t *p = io_buffer + offset;
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                     (uint32_t)p[3] << 24);
}

// Reads the next chunk when the last one is used up. False after a read error.
static bool refill_if_needed() {
    if (file_ended || (chunk_count != 0 && read_pos != chunk_count)) return true;
    chunk_count = (int16_t)handle_read(logo_handle, io_buffer, IO_BUFFER_SIZE);
    read_pos = 0;
    if (chunk_count == 0) file_ended = true;
    return chunk_count >= 0;
}

// The next byte of pixel data: two pixels, the high nibble the left one. After the end of the
// file both take the high nibble of io_buffer[0]. False after a read error.
static bool next_pixel_pair(uint8_t *pair) {
    if (!refill_if_needed()) return false;
    if (file_ended) {
        uint8_t colour = io_buffer[0] >> 4;
        *pair = (uint8_t)(colour << 4 | colour);
    } else {
        *pair = io_buffer[read_pos++];
    }
    return true;
}

// Passes over pixels that cannot land on the screen. Rows are an even number of pixels long,
// so a skip always starts on a high nibble and covers whole bytes. False after a read error.
static bool skip_pixels(int16_t pixels) {
    uint16_t bytes = (uint16_t)pixels / 2;
    while (bytes > 0) {
        if (!refill_if_needed()) return false;
        if (file_ended) return true;
        uint16_t available = (uint16_t)(chunk_count - read_pos);
        uint16_t take = bytes < available ? bytes : available;
        read_pos += take;
        bytes -= take;
    }
    return true;
}

// Rows go from y = height (the file's first row, the bottom of the picture) up to y = 1;
// columns from x = 0 to row_length - 1. Row lengths are even and so is the visible width, so
// every row starts on a byte: a chunk is refilled only between two bytes.
static void draw_pixels(int16_t row_length, int16_t height) {
    if (row_length <= 0) return;
    int16_t visible_width = row_length < SCREEN_WIDTH ? row_length : (int16_t)SCREEN_WIDTH;
    for (int16_t y = height; y > 0; y--) {
        if (y >= SCREEN_HEIGHT) {
            if (file_ended)
                y = SCREEN_HEIGHT; // nothing left to pass over: go on at row 479
            else if (!skip_pixels(row_length))
                return;
            continue;
        }
        for (int16_t x = 0; x < visible_width; x += 2) {
            uint8_t pair;
            if (!next_pixel_pair(&pair)) return;
            put_pixel(x, y, pair >> 4);
            put_pixel(x + 1, y, pair & 0x0F);
        }
        if (row_length > SCREEN_WIDTH && !skip_pixels(row_length - SCREEN_WIDTH)) return;
    }
}

static void load_palette() {
    for (uint8_t i = 0; i < 16; i++) {
        const uint8_t *entry = io_buffer + PALETTE_OFFSET + 4 * i;
        set_attr_palette(i, entry[2], entry[1], entry[0]);
    }
}

void show_logo_per_pixel() {
    logo_handle = handle_open("ruvlogo.bmp", O_READ | O_BINARY);
    if (logo_handle < 0) return;
    if (handle_read(logo_handle, io_buffer, HEADER_SIZE) != HEADER_SIZE) {
        handle_close(logo_handle);
        return;
    }
    // An odd width gets one more column; only the low 16 bits of each, signed, are used.
    int32_t width = header_long(WIDTH_OFFSET);
    int16_t row_length = (int16_t)((uint32_t)width + (uint32_t)(width % 2));
    int16_t height = (int16_t)header_long(HEIGHT_OFFSET);

    initgraph(&graph_driver, &graph_mode, "");
    if (graph_result() == GR_OK) {
        load_palette();
        chunk_count = 0;
        read_pos = 0;
        file_ended = false;
        draw_pixels(row_length, height);
    }
    handle_close(logo_handle);
}
