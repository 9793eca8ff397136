/*
 * Builds one report line in a single static buffer and hands it to machine_write in one call; put
 * drops whatever comes after the buffer's 128th byte.
 */
#include "bench_report.h"

#include "platform/machine.h"

static char line[128];
static uint16_t length;

static void put(char c) {
    if (length < sizeof line) line[length++] = c;
}

static void put_number(uint32_t value) {
    char digits[10];
    uint16_t n = 0;
    // Digits arrive lowest first and are put in reverse; zero still yields one.
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        put(digits[--n]);
}

void report_line(const char *name, const uint32_t *values, uint16_t count) {
    length = 0;
    for (const char *c = name; *c; c++)
        put(*c);
    for (uint16_t i = 0; i < count; i++) {
        put(' ');
        put_number(values[i]);
    }
    put('\r');
    put('\n');
    machine_write(1, line, length);
}
