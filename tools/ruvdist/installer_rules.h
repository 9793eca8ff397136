// What the installer does with the names of a distribution. It asks DOS for its version and
// takes a driver family from it; it searches the current directory for QZ<family>????.SYS and
// takes the first entry in directory order whose base name has eight characters; positions 4
// to 6 of that name are the capacity, and the companion program is RUVIN<capacity>.COM.
#pragma once
#include <stdint.h>
#include <string>

// The rows of the version decision, one DOS version each that stands for the row.
struct dos_row {
    const char *label; // as the check's table shows it
    uint8_t major, minor;
    const char *family; // "5m", "6d", "2o"; nullptr: no family, the driver is never found
};
enum { DOS_ROW_COUNT = 5 };
extern const dos_row DOS_ROWS[DOS_ROW_COUNT];

struct driver_family {
    const char *code; // as in the driver's name, lower case
    const char *who;  // the DOS versions that get it
};
enum { FAMILY_COUNT = 3 };
extern const driver_family FAMILIES[FAMILY_COUNT];

const driver_family *family_of(const std::string &code); // lower or upper case; nullptr: none

// "QZ" and at least two more characters before ".SYS": a name the driver search may match.
bool driver_shaped(const std::string &dos_name);
// A driver name the search takes: eight characters before the dot.
bool full_driver_name(const std::string &dos_name);
std::string family_code(const std::string &dos_name); // lower case, positions 2 and 3
std::string companion_of(const std::string &driver);  // RUVIN + positions 4..6 + .COM
std::string driver_pattern(const driver_family &f);   // QZ5M????.SYS
// The line with which the run ends when the search finds nothing.
std::string not_found_line(const char *family); // nullptr: "xx"
