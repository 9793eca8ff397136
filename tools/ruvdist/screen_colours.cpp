/*
 * Converts between palette bytes, the four intensity levels and the colours shown for them, and
 * measures how far colours lie apart. Choices by eye go through seen_distance; distance2 is the
 * plain squared difference.
 */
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

// The midpoints 42.5, 127.5 and 212.5 are no whole numbers, so no tie arises: 127 gives level 1,
// 128 level 2.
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

// A grey step of (10, 10, 10) gives 9 * 300 - 2 * 900 = 900, 3 per unit of squared difference;
// (10, -10, 0) gives 9 * 200 = 1800, 9 per unit.
long seen_distance(const rgb &a, const rgb &b) {
    long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, sum = dr + dg + db;
    return 9 * (dr * dr + dg * dg + db * db) - 2 * sum * sum;
}

rgb nearest_showable(const rgb &c) {
    rgb best; // black
    for (int r = 0; r < 4; r++)
        for (int g = 0; g < 4; g++)
            for (int b = 0; b < 4; b++) {
                rgb s = {level_value(r), level_value(g), level_value(b)};
                // On a tie the colour met first stays, the one with the lower red, then green,
                // then blue.
                if (seen_distance(c, s) < seen_distance(c, best)) best = s;
            }
    return best;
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
