// The version decision's rows (target/dos_rows.def) in the one form that the installer, ruvdist
// and the tests read them in.
#pragma once
#include <stdint.h>

struct dos_version_row {
    uint8_t first_major, last_major;
    int16_t minor;           // DOS_ANY_MINOR: any
    char family, letter;     // the driver family's code; 'x', 'x': none (no driver is found)
    const char *system_line; // a format of %d major and %d minor; nullptr: none
    const char *label;       // as ruvdist check shows the row
    uint8_t check_major, check_minor; // the version that ruvdist check runs for the row
};

inline constexpr dos_version_row DOS_ROWS[] = {
#define DOS_ROW(first, last, minor, family, letter, line, label, check_major, check_minor)         \
    {first, last, minor, family, letter, line, label, check_major, check_minor},
#include "dos_rows.def"
};
inline constexpr int DOS_ROW_COUNT = sizeof DOS_ROWS / sizeof DOS_ROWS[0];

inline bool dos_row_takes(const dos_version_row &row, uint8_t major, uint8_t minor) {
    return major >= row.first_major && major <= row.last_major &&
           (row.minor == DOS_ANY_MINOR || row.minor == minor);
}

inline bool dos_row_has_family(const dos_version_row &row) {
    return row.family != 'x';
}

// Driver families that no DOS version is given any more: a CONFIG.SYS line that loads one of
// them loads a Ruv driver all the same.
inline constexpr char RETIRED_FAMILIES[][2] = {{'3', 'm'}};
