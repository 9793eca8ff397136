// The VGA's ports and register indexes: every part that reaches the adapter, in INSTALL.COM, in
// the PC model or in the tools, takes them from here.
#pragma once
#include <stdint.h>

enum : uint16_t {
    VGA_ATTR_ADDRESS_DATA = 0x3C0, // attribute controller: address and data through one flip-flop
    VGA_ATTR_DATA_READ = 0x3C1,
    VGA_SEQ_INDEX = 0x3C4,
    VGA_SEQ_DATA = 0x3C5,
    VGA_DAC_READ_INDEX = 0x3C7,
    VGA_DAC_WRITE_INDEX = 0x3C8,
    VGA_DAC_DATA = 0x3C9,
    VGA_GC_INDEX = 0x3CE,
    VGA_GC_DATA = 0x3CF,
    VGA_INPUT_STATUS_1 = 0x3DA, // reading it resets the attribute flip-flop to "address"
};

enum : uint8_t {
    VGA_ATTR_PALETTE_ACCESS = 0x20, // address bit 5: set, the display owns the palette
    VGA_ATTR_OVERSCAN = 0x11 | 0x20,
    VGA_GC_SET_RESET = 0,
    VGA_GC_ENABLE_SET_RESET = 1,
    VGA_GC_ROTATE = 3,
    VGA_GC_READ_MAP = 4,
    VGA_GC_MODE = 5,
    VGA_GC_BIT_MASK = 8,
    VGA_SEQ_MAP_MASK = 2,
};

enum : uint32_t { VGA_PLANE_SIZE = 38400 }; // 640x480 at one bit per pixel per plane
