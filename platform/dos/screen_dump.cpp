// The screen dump of the test build (SCREEN_DUMP): the screen in mode 12h, saved to
// C:\SCREEN.DMP just before the program sets the video mode back. The shipped program does
// nothing here.
//
// C:\SCREEN.DMP, 154384 bytes, no header:
//   offset      0: plane 0, 38400 bytes   (640x480, one bit a pixel: byte y*80 + x/8, bit 7 is
//   offset  38400: plane 1, 38400 bytes    the leftmost pixel of the byte; a pixel's value has
//   offset  76800: plane 2, 38400 bytes    plane 0 as bit 0 ... plane 3 as bit 3)
//   offset 115200: plane 3, 38400 bytes
//   offset 153600: attribute palette registers 0..15, 16 bytes (pixel value -> DAC entry)
//   offset 153616: DAC entries 0..255, 768 bytes: red, green, blue of each, 6 bits (0..63)
#include "vga_io.h"

#ifdef SCREEN_DUMP
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"

enum : uint16_t { CHUNK_SIZE = 640 };

static uint8_t chunk[CHUNK_SIZE];
static bool write_failed;

static uint8_t video_byte(uint16_t offset) {
    uint32_t address = offset;
    uint8_t value;
    asm volatile("movb %%fs:(%[address]), %[value]"
                 : [value] "=q"(value)
                 : [address] "r"(address)
                 : "memory");
    return value;
}

static void put(int handle, const uint8_t *data, uint16_t count) {
    if (machine_write((uint16_t)handle, data, count) != count) write_failed = true;
}

static void dump_planes(int handle) {
    uint8_t saved_index = port_in(VGA_GC_INDEX);
    port_out(VGA_GC_INDEX, VGA_GC_READ_MAP);
    uint8_t saved_read_map = port_in(VGA_GC_DATA);
    for (uint8_t plane = 0; plane < 4; plane++) {
        port_out(VGA_GC_DATA, plane);
        for (uint16_t start = 0; start < VGA_PLANE_SIZE; start += CHUNK_SIZE) {
            for (uint16_t i = 0; i < CHUNK_SIZE; i++)
                chunk[i] = video_byte(start + i);
            put(handle, chunk, CHUNK_SIZE);
        }
    }
    port_out(VGA_GC_DATA, saved_read_map);
    port_out(VGA_GC_INDEX, saved_index);
}

// An index written with bit 5 clear gives the palette registers to the processor (the screen
// goes blank until VGA_ATTR_PALETTE_ACCESS is written again).
static void dump_attribute_palette(int handle) {
    for (uint8_t i = 0; i < 16; i++) {
        (void)port_in(VGA_INPUT_STATUS_1);
        port_out(VGA_ATTR_ADDRESS_DATA, i);
        chunk[i] = port_in(VGA_ATTR_DATA_READ);
    }
    (void)port_in(VGA_INPUT_STATUS_1);
    port_out(VGA_ATTR_ADDRESS_DATA, VGA_ATTR_PALETTE_ACCESS);
    put(handle, chunk, 16);
}

static void dump_dac(int handle) {
    port_out(VGA_DAC_READ_INDEX, 0);
    for (uint16_t done = 0; done < 768; done += 256) {
        for (uint16_t i = 0; i < 256; i++)
            chunk[i] = port_in(VGA_DAC_DATA);
        put(handle, chunk, 256);
    }
}

void vga_before_mode_reset() {
    int handle = machine_create("C:\\SCREEN.DMP", 0);
    if (handle < 0) return;
    write_failed = false;
    dump_planes(handle);
    dump_attribute_palette(handle);
    dump_dac(handle);
    machine_close((uint16_t)handle);
    if (write_failed) machine_delete("C:\\SCREEN.DMP");
}
#else
void vga_before_mode_reset() {}
#endif
