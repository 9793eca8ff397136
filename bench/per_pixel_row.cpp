// The row drawing of the per-pixel logo step: every pixel through the pixel operation.
#include "per_pixel_logo.h"
#include "platform/graphics.h"

void put_row_per_pixel(int16_t x, int16_t y, const uint8_t *pixels, int16_t count) {
    for (int16_t i = 0; i < count; i++) {
        uint8_t pair = pixels[i / 2];
        put_pixel((int16_t)(x + i), y, (i & 1) ? (int16_t)(pair & 0x0F) : (int16_t)(pair >> 4));
    }
}
