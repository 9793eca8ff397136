// The pixel and row paths of the graphics kernel on the model: the same port and video-memory
// accesses as on DOS, through the modelled graphics controller.
#pragma once
#include "platform/ports.h"
#include "platform/vga_registers.h"
#include "sim_machine.h"

// The graphics controller's index is on the bit mask and write mode 2 is set.
inline void vga_plot(uint16_t offset, uint8_t mask, uint8_t colour) {
    port_out(VGA_GC_DATA, mask);
    (void)sim_vram_read(offset); // loads the latches
    sim_vram_write(offset, colour);
}

// Byte by byte: what the ISA bus makes of the DOS build's four-byte moves.
inline void vga_write_bytes(uint16_t offset, const uint8_t *bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++)
        sim_vram_write((uint16_t)(offset + i), bytes[i]);
}

inline void vga_before_mode_reset() {}
