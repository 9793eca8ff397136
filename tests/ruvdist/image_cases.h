// Floppy images whose directory holds what only a crafted image holds, run as DOS runs them:
// two entries of one name, and names with a blank inside. The model, ruvdist check, MS-DOS 4.00
// and FreeDOS (tests labelled msdos and freedos) must agree on each.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "harness.h"

struct image_case {
    const char *name;
    // The image: the sample distribution, with QZ5M120X.SYS (other bytes) added, in this order
    // of mtools names, then these root entries renamed (stored 11-byte names, from and to).
    std::vector<std::string> order;
    std::vector<std::pair<std::string, std::string>> renames;
    int status;
    std::string last_line;                   // of the installer's output
    std::map<std::string, std::string> ruv;  // C:\RUV afterwards: name, "sample" or "other"
    std::vector<std::string> check_findings; // ruvdist check's standard error, line by line
};
void PrintTo(const image_case &c, std::ostream *out);

extern const std::vector<image_case> IMAGE_CASES;

// Makes the case's image in `dir` and gives its path.
std::string image_of_case(const image_case &c, const temp_dir &dir);
// The bytes that C:\RUV's files must hold: the sample driver, the other one, the companion.
std::string bytes_of(const std::string &which);
