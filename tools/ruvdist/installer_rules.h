// What the installer does with the names of a distribution. It asks DOS for its version and
// takes a driver family from it (the rows of target/dos_rows.def); it searches the current
// directory for QZ<family>????.SYS and takes the first entry in directory order whose base name
// has eight characters; positions 4 to 6 of that name are the capacity, and the companion program
// is RUVIN<capacity>.COM.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "host/fat_layout.h" // upper, lower
#include "target/dos_rows.h"

// The family code of a row of the version decision (target/dos_rows.h), lower case: "5m", "6d",
// "2o"; "xx" (the installer's template) for a row without one.
inline std::string row_family(const dos_version_row &row) {
    return std::string{row.family, row.letter};
}

// A family that some rows choose; `rows` are their labels, joined ("5.x and 4.x, 3.x").
struct driver_family {
    std::string code; // lower case, as in the driver's name
    std::string rows;
};
const std::vector<driver_family> &driver_families();     // in the order of the rows
const driver_family *family_of(const std::string &code); // lower or upper case; nullptr: none

// "QZ" and at least two more characters before ".SYS": a name the driver search may match.
bool driver_shaped(const std::string &dos_name);
// A driver name the search takes: eight characters before the dot.
bool full_driver_name(const std::string &dos_name);
std::string family_code(const std::string &dos_name); // lower case, positions 2 and 3
std::string capacity_of(const std::string &driver);   // positions 4..6
std::string companion_of(const std::string &driver);  // RUVIN + positions 4..6 + .COM
std::string driver_pattern(const std::string &code);  // QZ5M????.SYS
// The line (without its line end) with which the run ends when the search finds nothing.
std::string not_found_line(const std::string &code);
