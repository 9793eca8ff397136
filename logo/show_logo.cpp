#include "show_logo.h"
#include "attr_palette.h"
#include "installer/run_state.h"
#include "logo_file.h"
#include "rle4_pixels.h"
#include "platform/dos.h"
#include "platform/graphics.h"

// Drawing state of the one call.
static int logo_handle;
static int16_t chunk_count; // bytes the last read delivered; -1 after a read error
static uint16_t read_pos;   // index in io_buffer of the byte that supplies the next two pixels
// A read delivered nothing: every further pixel takes the high nibble of io_buffer[0], the
// first byte of the last chunk that delivered data. Nothing more is read from the file.
static bool file_ended;
// After the end of the file: a screen row of that pixel, both nibbles of every byte.
static uint8_t fill_row[LOGO_SCREEN_WIDTH / 2];

// Reads the next chunk when the last one is used up. False after a read error.
static bool refill_if_needed() {
    if (file_ended || (chunk_count != 0 && read_pos != chunk_count)) return true;
    chunk_count = (int16_t)handle_read(logo_handle, io_buffer, IO_BUFFER_SIZE);
    read_pos = 0;
    if (chunk_count == 0) {
        file_ended = true;
        uint8_t colour = io_buffer[0] >> 4;
        for (uint16_t i = 0; i < sizeof fill_row; i++)
            fill_row[i] = (uint8_t)(colour << 4 | colour);
    }
    return chunk_count >= 0;
}

// Columns 0 to width - 1 of row y (width even, at most the screen's), as many at a time as the
// chunk holds: a row that crosses into the next chunk is drawn in two pieces, and a read error
// leaves the piece before it on the screen. False after a read error.
static bool draw_row(int16_t y, int16_t width) {
    for (int16_t x = 0; x < width;) {
        if (!refill_if_needed()) return false;
        if (file_ended) {
            put_row(x, y, fill_row, (int16_t)(width - x));
            return true;
        }
        uint16_t available = (uint16_t)(chunk_count - read_pos);
        uint16_t bytes = (uint16_t)(width - x) / 2;
        if (bytes > available) bytes = available;
        put_row(x, y, io_buffer + read_pos, (int16_t)(bytes * 2));
        read_pos += bytes;
        x += (int16_t)(bytes * 2);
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
// every row starts on a byte: a chunk is refilled only between two bytes, just before the
// first pixel that needs it.
static void draw_pixels(int16_t row_length, int16_t height) {
    if (row_length <= 0) return;
    int16_t visible_width =
        row_length < LOGO_SCREEN_WIDTH ? row_length : (int16_t)LOGO_SCREEN_WIDTH;
    for (int16_t y = height; y > 0; y--) {
        if (y >= LOGO_SCREEN_HEIGHT) {
            if (file_ended)
                y = LOGO_SCREEN_HEIGHT; // nothing left to pass over: go on at row 479
            else if (!skip_pixels(row_length))
                return;
            continue;
        }
        if (!draw_row(y, visible_width)) return;
        if (row_length > LOGO_SCREEN_WIDTH && !skip_pixels(row_length - LOGO_SCREEN_WIDTH)) return;
    }
}

// The header's palette, kept while io_buffer takes the first chunk of RLE4 pixel data.
static uint8_t palette_bytes[LOGO_PALETTE_ENTRIES * LOGO_PALETTE_ENTRY_SIZE];

static void load_palette(const uint8_t *palette) {
    for (uint8_t i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        const uint8_t *entry = palette + LOGO_PALETTE_ENTRY_SIZE * i;
        set_attr_palette(i, entry[LOGO_ENTRY_RED], entry[LOGO_ENTRY_GREEN], entry[LOGO_ENTRY_BLUE]);
    }
}

void show_logo() {
    logo_handle = handle_open("ruvlogo.bmp", O_READ | O_BINARY);
    if (logo_handle < 0) return;
    if (handle_read(logo_handle, io_buffer, LOGO_HEADER_SIZE) != LOGO_HEADER_SIZE) {
        handle_close(logo_handle);
        return;
    }
    int16_t row_length = logo_row_length(logo_long(io_buffer + LOGO_WIDTH_OFFSET));
    int16_t height = logo_row_count(logo_long(io_buffer + LOGO_HEIGHT_OFFSET));
    bool rle4 = logo_is_rle4(io_buffer);
    if (rle4) {
        for (uint8_t i = 0; i < sizeof palette_bytes; i++)
            palette_bytes[i] = io_buffer[LOGO_PALETTE_OFFSET + i];
        start_rle4_pixels(logo_handle, row_length, height);
    }

    initgraph(&graph_driver, &graph_mode, "");
    if (graph_result() == GR_OK) {
        load_palette(rle4 ? palette_bytes : io_buffer + LOGO_PALETTE_OFFSET);
        if (rle4) {
            draw_rle4_pixels();
        } else {
            chunk_count = 0;
            read_pos = 0;
            file_ended = false;
            draw_pixels(row_length, height);
        }
    }
    handle_close(logo_handle);
}
