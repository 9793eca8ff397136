#include "attr_palette.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"

uint8_t ega_intensity(uint8_t value) {
    if (value >= 0xFA) return 3;
    if (value >= 0xC0) return 2;
    if (value >= 0x80) return 1;
    return 0;
}

// One third is the low-weight bit, two thirds the high-weight bit, full both.
static uint8_t component_bits(uint8_t value, uint8_t low_weight, uint8_t high_weight) {
    uint8_t intensity = ega_intensity(value);
    return (uint8_t)((intensity & 1 ? low_weight : 0) | (intensity & 2 ? high_weight : 0));
}

uint8_t ega_colour_value(uint8_t red, uint8_t green, uint8_t blue) {
    return component_bits(red, 0x20, 0x04) | component_bits(green, 0x10, 0x02) |
           component_bits(blue, 0x08, 0x01);
}

void set_attr_palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t value = ega_colour_value(red, green, blue);
    (void)port_in(VGA_INPUT_STATUS_1);
    port_out(VGA_ATTR_ADDRESS_DATA, index); // bit 5 clear: the palette is the processor's, blanked
    port_out(VGA_ATTR_ADDRESS_DATA, value);
    port_out(VGA_ATTR_ADDRESS_DATA, VGA_ATTR_PALETTE_ACCESS);
}
