#include "screen_colours.h"

#include <cstdio>
#include <cstdlib>

#include "logo/attr_palette.h"

int screen_level(uint8_t byte) {
    return ega_intensity(byte);
}

uint8_t level_value(int level) {
    static const uint8_t VALUES[4] = {0x00, 0x55, 0xAA, 0xFF};
    return VALUES[level];
}

// The lowest byte of each range, but for full intensity, where FFh is both exact and in range.
uint8_t level_byte(int level) {
    static const uint8_t BYTES[4] = {0x00, 0x80, 0xC0, 0xFF};
    return BYTES[level];
}

int nearest_level(uint8_t value) {
    int best = 0;
    for (int level = 1; level < 4; level++)
        if (std::abs(value - level_value(level)) < std::abs(value - level_value(best)))
            best = level;
    return best;
}

rgb shown_colour(const rgb &bytes) {
    return {level_value(screen_level(bytes.r)), level_value(screen_level(bytes.g)),
            level_value(screen_level(bytes.b))};
}

rgb nearest_showable(const rgb &c) {
    return {level_value(nearest_level(c.r)), level_value(nearest_level(c.g)),
            level_value(nearest_level(c.b))};
}

rgb palette_bytes_for(const rgb &shown) {
    return {level_byte(nearest_level(shown.r)), level_byte(nearest_level(shown.g)),
            level_byte(nearest_level(shown.b))};
}

int distance2(const rgb &a, const rgb &b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

std::string hex(const rgb &c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

std::string byte_text(const rgb &c) {
    char text[9];
    std::snprintf(text, sizeof text, "%02X %02X %02X", c.r, c.g, c.b);
    return text;
}
