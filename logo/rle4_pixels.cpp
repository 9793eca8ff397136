// RLE4 pixel data, decoded into one packed row at a time; each row goes to the screen through the
// row operation, as the raw rows do, once it is finished (or when the stream ends inside it).
#include "rle4_pixels.h"
#include "installer/run_state.h"
#include "logo_file.h"
#include "platform/dos.h"
#include "platform/graphics.h"

static int rle_handle;
static int16_t chunk_count; // bytes the last read delivered: 0 or -1 ends the stream
static uint16_t read_pos;   // index in io_buffer of the next byte of the stream
static int16_t row_length, row_count;
static int16_t row;      // the rows before this one are finished (the file's first row is 0)
static uint16_t column;  // the next pixel's column in the row, at most row_length
static uint16_t visible; // the row's columns on the screen: row_length, at most 640
// The row being decoded: its visible columns packed two a byte as the raw rows are. Columns 0 to
// column - 1 hold the row's pixels, entry 0 where the stream passed over one; the rest is left
// from before until the row is finished. `touched` once a pixel of the row was set.
static uint8_t row_pixels[LOGO_SCREEN_WIDTH / 2];
static bool touched;

// Reads the next chunk into io_buffer. False at the end of the file or after a read error.
__attribute__((noinline)) static bool next_chunk() {
    chunk_count = (int16_t)handle_read(rle_handle, io_buffer, IO_BUFFER_SIZE);
    read_pos = 0;
    return chunk_count > 0;
}

// The next byte of the stream. False at the end of the file or after a read error.
static inline bool next_byte(uint8_t &byte) {
    if (read_pos == chunk_count && !next_chunk()) return false;
    byte = io_buffer[read_pos++];
    return true;
}

// The next code's two bytes, at once while the chunk holds both (codes start at even places of
// the stream and chunks are of even size, so a code crosses a chunk's end only after a short
// read). False at the end of the file or after a read error.
static inline bool next_code(uint8_t &first, uint8_t &second) {
    if (read_pos + 2 > chunk_count) return next_byte(first) && next_byte(second);
    first = io_buffer[read_pos];
    second = io_buffer[read_pos + 1];
    read_pos = (uint16_t)(read_pos + 2);
    return true;
}

__attribute__((noinline)) static void set_pixel(uint16_t x, uint8_t colour) {
    if (x >= visible) return;
    uint8_t &pair = row_pixels[x >> 1];
    pair = (x & 1) ? (uint8_t)((pair & 0xF0) | colour) : (uint8_t)((pair & 0x0F) | colour << 4);
}

// Columns x to end - 1 (x < end <= visible) take the nibbles of `pair` in turn, the high one
// first: the whole bytes among them eight at a time.
static inline void fill_pixels(uint16_t x, uint16_t end, uint8_t pair) {
    uint8_t *at = row_pixels + (x >> 1);
    if (x & 1) {
        *at = (uint8_t)((*at & 0xF0) | pair >> 4);
        at++;
        x++;
        pair = (uint8_t)(pair << 4 | pair >> 4);
    }
    uint16_t bytes = (uint16_t)((end - x) >> 1);
    uint8_t *whole_end = at + bytes;
    uint32_t four = pair * 0x01010101u;
    // One store each, wherever the row lies.
    for (; at + 8 <= whole_end; at += 8) {
        __builtin_memcpy(at, &four, 4);
        __builtin_memcpy(at + 4, &four, 4);
    }
    if (at + 4 <= whole_end) {
        __builtin_memcpy(at, &four, 4);
        at += 4;
    }
    for (; at < whole_end; at++)
        *at = pair;
    if ((end - x) & 1) *at = (uint8_t)((*at & 0x0F) | (pair & 0xF0));
}

// The visible ones of the `count` columns from the column on take `pair` (a run: its nibbles in
// turn, or entry 0 for pixels passed over); the column moves past them.
static inline void put_run(uint16_t count, uint8_t pair) {
    uint16_t x = column;
    column = (uint16_t)(column + count);
    uint16_t end = column < visible ? column : visible;
    if (x < end) fill_pixels(x, end, pair);
}

// An absolute run of `count` pixels (within the row), two a byte, the bytes filled up to an even
// number. False when the stream ends inside it: the pixels before that are set.
static bool absolute_run(uint8_t count) {
    uint16_t end = (uint16_t)(column + count);
    uint8_t bytes = (uint8_t)((count + 1) / 2), byte;
    for (uint8_t i = 0; i < bytes; i++) {
        if (!next_byte(byte)) return false;
        set_pixel(column++, (uint8_t)(byte >> 4));
        if (column < end) set_pixel(column++, (uint8_t)(byte & 0x0F));
    }
    return (bytes & 1) == 0 || next_byte(byte);
}

// The row goes to the screen on row row_count - row (put_row leaves out rows below the screen),
// its columns from the column on as entry 0; a row in which no pixel was set stays as the screen
// is, entry 0.
static void finish_row() {
    if (!touched) return;
    if (column < visible) fill_pixels(column, visible, 0);
    put_row(0, (int16_t)(row_count - row), row_pixels, (int16_t)visible);
    touched = false;
}

void start_rle4_pixels(int handle, int16_t length, int16_t count) {
    rle_handle = handle;
    chunk_count = 0;
    read_pos = 0;
    row_length = length;
    row_count = count;
    if (length > 0 && count > 0) next_chunk();
}

void draw_rle4_pixels() {
    if (chunk_count <= 0) return; // no rows, or the first read delivered nothing or failed
    row = 0;
    column = 0;
    visible = row_length < LOGO_SCREEN_WIDTH ? (uint16_t)row_length : (uint16_t)LOGO_SCREEN_WIDTH;
    touched = false;
    uint8_t first, second;
    while (next_code(first, second)) {
        if (first != LOGO_RLE4_ESCAPE) {
            if (first > row_length - column) break; // a run past the row's end
            put_run(first, second);
            touched = true;
        } else if (second == LOGO_RLE4_END_OF_LINE) {
            finish_row();
            column = 0;
            if (++row == row_count) return;
        } else if (second == LOGO_RLE4_END_OF_BITMAP) {
            break;
        } else if (second == LOGO_RLE4_DELTA) {
            uint8_t dx, dy;
            if (!next_code(dx, dy)) break;
            if (dx > row_length - column || dy >= row_count - row) break; // past the picture
            uint16_t to = (uint16_t)(column + dx);
            if (dy != 0) {
                // On the new row the columns before the new place are passed over as well.
                finish_row();
                row = (int16_t)(row + dy);
                column = 0;
            }
            put_run((uint16_t)(to - column), 0);
        } else {
            if (second > row_length - column) break; // past the row's end
            touched = true;
            if (!absolute_run(second)) break;
        }
    }
    finish_row();
}
