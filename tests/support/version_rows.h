// The rows of the installer's version decision (target/dos_rows.def) as the tests read them.
#pragma once
#include <string>
#include <vector>

struct version_row {
    std::string label;  // as ruvdist check shows the row
    std::string family; // "5m", ...; "xx": none
    int major, minor;   // the version that check runs for the row
};

inline const std::vector<version_row> &version_rows() {
    static const std::vector<version_row> rows = {
#define DOS_ROW(first, last, minor, family, letter, line, label, major, shown_minor)               \
    {label, std::string{family, letter}, major, shown_minor},
#include "target/dos_rows.def"
    };
    return rows;
}
