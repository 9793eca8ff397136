#include "attr_palette.h"
#include "platform/ports.h"

enum : uint16_t {
    INPUT_STATUS_1 = 0x3DA, // reading it sets the attribute controller's flip-flop to "address"
    ATTR_ADDRESS_DATA = 0x3C0,
};
enum : uint8_t { PALETTE_TO_DISPLAY = 0x20 }; // address bit 5: the display owns the palette again

// The four intensities per component: none, one third, two thirds, full.
static uint8_t component_bits(uint8_t value, uint8_t low_weight, uint8_t high_weight) {
    if (value >= 0xFA) return low_weight | high_weight;
    if (value >= 0xC0) return high_weight;
    if (value >= 0x80) return low_weight;
    return 0;
}

uint8_t ega_colour_value(uint8_t red, uint8_t green, uint8_t blue) {
    return component_bits(red, 0x20, 0x04) | component_bits(green, 0x10, 0x02) |
           component_bits(blue, 0x08, 0x01);
}

void set_attr_palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t value = ega_colour_value(red, green, blue);
    (void)port_in(INPUT_STATUS_1);
    port_out(ATTR_ADDRESS_DATA,
             index); // bit 5 clear: the palette is the processor's, display blanked
    port_out(ATTR_ADDRESS_DATA, value);
    port_out(ATTR_ADDRESS_DATA, PALETTE_TO_DISPLAY);
}
