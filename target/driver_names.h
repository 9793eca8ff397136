// How the names of a distribution's files are made, as the installer forms and reads them; ruvdist
// reads the same rules. Positions count from 0 in the 8.3 name.
#pragma once
#include <stdint.h>

// driver_name before the search: "qz", the family code (positions 2 and 3), four characters of
// the driver found, ".sys"; its pattern while the family code is "xx" finds no driver.
#define DRIVER_TEMPLATE "qzxx????.sys"
// companion_name: "ruvin", the three capacity characters, ".com".
#define COMPANION_TEMPLATE "ruvin???.com"

enum : uint8_t {
    OS_FAMILY_POS = 2,
    OS_LETTER_POS = 3,
    CAPACITY_POS = 4, // the capacity in MB, three characters, shown as they stand
    CAPACITY_LENGTH = 3,
    // Positions 4 to 7 of the driver found go into driver_name; position 7 goes nowhere else.
    DRIVER_LAST_TAKEN_POS = 7,
    DRIVER_BASE_LENGTH = 8, // names with a shorter base are passed over
    COMPANION_CAPACITY_POS = 5,
};
