// The graphics kernel: driver registration, initgraph, the result code, the pixel and row
// operations and leaving graphics mode. The hardware is reached through vga_io.h, which each
// backend supplies (inline port and video-memory access on DOS, the modelled adapter on the PC
// model).
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"
#include "vga_io.h"

const graphics_driver egavga_driver = {{'E', 'G', 'A', 'V', 'G', 'A', 0, 0}, 0x12};

static const graphics_driver *registered_driver;
static int16_t last_result;
static bool in_graphics;
static uint8_t saved_video_mode;
// The rows that the pixel operation may draw on: 480 in graphics mode, none outside it, so that
// one comparison covers both.
static uint16_t drawable_rows;
static uint16_t row_offset[480]; // y * 80: the byte offset of each row in video memory
static const uint8_t PIXEL_MASK[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
// plane_bits[k][s]: the two pixels of packed byte s (high nibble left) as bits of each plane,
// plane p in byte p, shifted to the place of pixels 2k and 2k + 1 of a video-memory byte. Four
// look-ups ORed together give the four plane bytes of eight pixels.
static uint32_t plane_bits[4][256];
// The plane bytes of each video-memory byte of a row (its column, 0 to 79), on their way to video
// memory, and the packed pixels they were worked out from: a group of eight pixels like the one
// in its column before (in the row drawn last, which a picture of flat colours mostly repeats)
// keeps its plane bytes. Both start as entry 0, whose plane bytes are 0.
static uint8_t plane_row[4][80];
static uint32_t row_groups[80];

static bool same_signature(const char *a, const char *b) {
    for (int i = 0; i < 8; i++)
        if (a[i] != b[i]) return false;
    return true;
}

int16_t register_graphics_driver(const graphics_driver *image) {
    if (!same_signature(image->signature, egavga_driver.signature)) return GR_INVALID_DRIVER;
    registered_driver = image;
    return 0;
}

// The attribute palette and border that the kernel leaves after entering its mode.
static const uint8_t DEFAULT_PALETTE[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};

static void set_attribute_registers() {
    (void)port_in(VGA_INPUT_STATUS_1);
    for (uint8_t i = 0; i < 16; i++) {
        port_out(VGA_ATTR_ADDRESS_DATA, i);
        port_out(VGA_ATTR_ADDRESS_DATA, DEFAULT_PALETTE[i]);
    }
    port_out(VGA_ATTR_ADDRESS_DATA, VGA_ATTR_OVERSCAN);
    port_out(VGA_ATTR_ADDRESS_DATA, 0);
    port_out(VGA_ATTR_ADDRESS_DATA, VGA_ATTR_PALETTE_ACCESS);
}

// Write mode 2: the byte written is the colour for all four planes, under the bit mask.
// The graphics controller's index is left on the bit mask, so a pixel needs one data write.
// Set/reset stays disabled and the function is "replace", as write mode 0 of the row operation
// needs them.
static void set_pixel_write_mode() {
    port_out(VGA_GC_INDEX, VGA_GC_ENABLE_SET_RESET);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_GC_INDEX, VGA_GC_ROTATE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
}

static void fill_plane_bits() {
    for (uint16_t s = 0; s < 256; s++) {
        uint32_t bits = 0;
        for (uint8_t p = 0; p < 4; p++) {
            uint32_t pair = ((s >> (4 + p)) & 1) << 1 | ((s >> p) & 1);
            bits |= pair << (8 * p);
        }
        for (uint8_t k = 0; k < 4; k++)
            plane_bits[k][s] = bits << (6 - 2 * k);
    }
}

void initgraph(int16_t *driver, int16_t *mode, const char *driver_path) {
    (void)driver_path; // the registered image is used; no driver file is read
    int16_t result = GR_OK;
    if (*driver != GRAPH_VGA)
        result = GR_NOT_DETECTED;
    else if (!registered_driver)
        result = GR_FILE_NOT_FOUND;
    else if (*mode != GRAPH_VGA_HI)
        result = GR_INVALID_MODE;
    if (result == GR_OK) {
        saved_video_mode = bios_get_video_mode();
        bios_set_video_mode(registered_driver->bios_mode);
        if (bios_get_video_mode() != registered_driver->bios_mode) {
            bios_set_video_mode(saved_video_mode); // the adapter has no such mode
            result = GR_NOT_DETECTED;
        }
    }
    if (result != GR_OK) {
        *driver = result;
        last_result = result;
        return;
    }
    set_attribute_registers();
    set_pixel_write_mode();
    for (uint16_t y = 0; y < 480; y++)
        row_offset[y] = (uint16_t)(y * 80);
    fill_plane_bits();
    in_graphics = true;
    drawable_rows = 480;
    last_result = GR_OK;
}

int16_t graph_result() {
    int16_t result = last_result;
    last_result = GR_OK;
    return result;
}

// put_row hands it the pixels that share a video-memory byte with pixels outside the row, and
// every pixel of a row that starts on a low nibble: kept to two comparisons and two look-ups.
void put_pixel(int16_t x, int16_t y, int16_t colour) {
    if ((uint16_t)x >= 640 || (uint16_t)y >= drawable_rows) return;
    vga_plot((uint16_t)(row_offset[y] + ((uint16_t)x >> 3)), PIXEL_MASK[x & 7], (uint8_t)colour);
}

// Pixel i of the packed row: the high nibble of byte i / 2 when i is even.
static uint8_t packed_pixel(const uint8_t *pixels, uint16_t i) {
    uint8_t pair = pixels[i >> 1];
    return (i & 1) ? (uint8_t)(pair & 0x0F) : (uint8_t)(pair >> 4);
}

static void put_packed_pixels(int16_t x, int16_t y, const uint8_t *pixels, uint16_t count) {
    for (uint16_t i = 0; i < count; i++)
        put_pixel((int16_t)(x + i), y, packed_pixel(pixels, i));
}

// `bytes` whole video-memory bytes from column `column` of row `row_start` on (the row's offset
// in video memory), eight pixels (four packed bytes) each. Write mode 0 with the bit mask open:
// each plane's bytes go in under the sequencer's map mask, with no latch read. Afterwards the
// graphics controller is as the pixel operation left it.
static void put_plane_bytes(uint16_t row_start, uint16_t column, const uint8_t *pixels,
                            uint16_t bytes) {
    uint16_t end = (uint16_t)(column + bytes);
    for (uint16_t c = column; c < end; c++, pixels += 4) {
        uint32_t group;
        __builtin_memcpy(&group, pixels, 4); // one load, wherever the row lies
        if (group == row_groups[c]) continue;
        row_groups[c] = group;
        uint32_t planes = plane_bits[0][pixels[0]] | plane_bits[1][pixels[1]] |
                          plane_bits[2][pixels[2]] | plane_bits[3][pixels[3]];
        plane_row[0][c] = (uint8_t)planes;
        plane_row[1][c] = (uint8_t)(planes >> 8);
        plane_row[2][c] = (uint8_t)(planes >> 16);
        plane_row[3][c] = (uint8_t)(planes >> 24);
    }
    port_out(VGA_GC_DATA, 0xFF); // the index is on the bit mask
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    for (uint8_t p = 0; p < 4; p++) {
        port_out(VGA_SEQ_DATA, (uint8_t)(1 << p));
        vga_write_bytes((uint16_t)(row_start + column), plane_row[p] + column, bytes);
    }
    port_out(VGA_SEQ_DATA, 0x0F);
    port_out(VGA_GC_DATA, 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
}

// The pixels that share a video-memory byte with pixels outside the row (or with a start on a
// low nibble) go through the pixel operation, which keeps the others in the byte.
void put_row(int16_t x, int16_t y, const uint8_t *pixels, int16_t count) {
    if ((uint16_t)y >= drawable_rows || count <= 0) return;
    if (x & 1) {
        put_packed_pixels(x, y, pixels, (uint16_t)count);
        return;
    }
    int32_t first = x, end = (int32_t)x + count;
    if (first < 0) {
        pixels += (uint16_t)(-first / 2);
        first = 0;
    }
    if (end > 640) end = 640;
    if (first >= end) return;
    uint16_t left = (uint16_t)first, remaining = (uint16_t)(end - first);
    uint16_t head = (uint16_t)((8 - (left & 7)) & 7);
    if (head > remaining) head = remaining;
    put_packed_pixels((int16_t)left, y, pixels, head);
    left += head;
    pixels += head / 2;
    remaining -= head;
    uint16_t bytes = remaining >> 3;
    if (bytes > 0) {
        put_plane_bytes(row_offset[y], (uint16_t)(left >> 3), pixels, bytes);
        left += bytes * 8;
        pixels += bytes * 4;
        remaining -= bytes * 8;
    }
    put_packed_pixels((int16_t)left, y, pixels, remaining);
}

void close_graph() {
    if (!in_graphics) {
        last_result = GR_NO_INIT;
        return;
    }
    vga_before_mode_reset();
    bios_set_video_mode(saved_video_mode);
    in_graphics = false;
    drawable_rows = 0;
}
