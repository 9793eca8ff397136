// The graphics kernel: driver registration, initgraph, the result code, the pixel operation and
// leaving graphics mode. The hardware is reached through vga_io.h, which each backend supplies
// (inline port and video-memory access on DOS, the modelled adapter on the PC model).
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"
#include "vga_io.h"

const graphics_driver egavga_driver = {
    {'E', 'G', 'A', 'V', 'G', 'A', 0, 0}, GRAPH_VGA, 0x12, 639, 479};

static const graphics_driver *registered_driver;
static int16_t last_result;
static bool in_graphics;
static uint8_t saved_video_mode;
// The rows that the pixel operation may draw on: 480 in graphics mode, none outside it, so that
// one comparison covers both.
static uint16_t drawable_rows;
static uint16_t row_offset[480]; // y * 80: the byte offset of each row in video memory
static const uint8_t PIXEL_MASK[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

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
static void set_pixel_write_mode() {
    port_out(VGA_GC_INDEX, VGA_GC_ROTATE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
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
    in_graphics = true;
    drawable_rows = 480;
    last_result = GR_OK;
}

int16_t graph_result() {
    int16_t result = last_result;
    last_result = GR_OK;
    return result;
}

// Called once for every pixel of the logo: kept to two comparisons and two table look-ups.
void put_pixel(int16_t x, int16_t y, int16_t colour) {
    if ((uint16_t)x >= 640 || (uint16_t)y >= drawable_rows) return;
    vga_plot((uint16_t)(row_offset[y] + ((uint16_t)x >> 3)), PIXEL_MASK[x & 7], (uint8_t)colour);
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
