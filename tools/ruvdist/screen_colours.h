// The colours of the logo screen. The installer rounds each palette byte to one of four
// intensities, cutting at 80h, C0h and FAh; the adapter's default DAC shows them as 0, 21, 42 and
// 63 of 63, that is 00h, 55h, AAh and FFh in 8 bits. So a palette entry can show 64 colours.
#pragma once
#include <stdint.h>
#include <string>

struct rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const rgb &o) const { return !(*this == o); }
    bool operator<(const rgb &o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

int screen_level(uint8_t byte);     // the installer's rounding: 0..3
uint8_t level_value(int level);     // what the screen shows: 00h, 55h, AAh, FFh
uint8_t level_byte(int level);      // the byte written for a level: 00h, 80h, C0h, FFh
int nearest_level(uint8_t value);   // the level whose shown value is nearest
rgb shown_colour(const rgb &bytes); // what the screen shows for a palette entry
// How far apart two colours look: the squared difference, with its change of hue (what is left
// when the change of lightness, the part along grey, is taken away) counted three times; all
// that times three, to stay in integers.
long seen_distance(const rgb &a, const rgb &b);
rgb nearest_showable(const rgb &c);      // the one of the 64 colours that looks nearest
rgb palette_bytes_for(const rgb &shown); // the bytes that the screen shows as `shown`
int distance2(const rgb &a, const rgb &b);
std::string hex(const rgb &c);       // "#RRGGBB"
std::string byte_text(const rgb &c); // "RR GG BB"
