// What the test probes (DOSCALLS.COM, FATCALLS.COM and their model builds) print, through the
// machine's own write to standard output: no C library on DOS.
#pragma once
#include "platform/machine.h"

inline uint16_t length_of(const char *text) {
    uint16_t n = 0;
    while (text[n])
        n++;
    return n;
}

inline void say(const char *text) {
    machine_write(1, text, length_of(text));
}

inline void say_number(uint32_t n) {
    char digits[11];
    int i = sizeof digits - 1;
    digits[i] = 0;
    do {
        digits[--i] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    say(digits + i);
}
