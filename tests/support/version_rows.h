// The rows of the installer's version decision (target/dos_rows.h) as the tests read them.
#pragma once
#include <string>
#include <vector>

#include "target/dos_rows.h"

struct version_row {
    std::string label;  // as ruvdist check shows the row
    std::string family; // "5m", ...; "xx": none
    int major, minor;   // the version that check runs for the row
};

inline const std::vector<version_row> &version_rows() {
    static const std::vector<version_row> rows = [] {
        std::vector<version_row> all;
        for (const dos_version_row &row : DOS_ROWS)
            all.push_back(
                {row.label, std::string{row.family, row.letter}, row.check_major, row.check_minor});
        return all;
    }();
    return rows;
}
