#include "installer_rules.h"

#include <cstdio>

#include "installer/texts.h"

const std::vector<dos_row> &dos_rows() {
    static const std::vector<dos_row> rows = {
#define DOS_ROW(first, last, minor, family, letter, line, label, shown_major, shown_minor)         \
    {label, shown_major, shown_minor, std::string{family, letter}},
#include "target/dos_rows.def"
    };
    return rows;
}

static bool no_family(const std::string &code) {
    return code == "xx";
}

const std::vector<driver_family> &driver_families() {
    static const std::vector<driver_family> families = [] {
        std::vector<driver_family> all;
        for (const dos_row &row : dos_rows()) {
            if (no_family(row.family)) continue;
            driver_family *f = nullptr;
            for (driver_family &known : all)
                if (known.code == row.family) f = &known;
            if (!f) f = &all.emplace_back(driver_family{row.family, ""});
            f->rows += (f->rows.empty() ? "" : ", ") + row.label;
        }
        return all;
    }();
    return families;
}

const driver_family *family_of(const std::string &code) {
    for (const driver_family &f : driver_families())
        if (lower(code) == f.code) return &f;
    return nullptr;
}

bool driver_shaped(const std::string &name) {
    size_t dot = name.find('.');
    return dot != std::string::npos && dot >= 4 && upper(name.substr(0, 2)) == "QZ" &&
           upper(name.substr(dot)) == ".SYS";
}

bool full_driver_name(const std::string &name) {
    return driver_shaped(name) && name.find('.') == 8;
}

std::string family_code(const std::string &name) {
    return lower(name.substr(2, 2));
}

std::string capacity_of(const std::string &driver) {
    return driver.substr(4, 3);
}

std::string companion_of(const std::string &driver) {
    return "RUVIN" + upper(capacity_of(driver)) + ".COM";
}

std::string driver_pattern(const std::string &code) {
    return "QZ" + upper(code) + "????.SYS";
}

std::string not_found_line(const std::string &code) {
    char line[80];
    std::snprintf(line, sizeof line, TEXT_NOT_FOUND, lower(driver_pattern(code)).c_str());
    std::string text = line;
    return text.substr(0, text.find('\n'));
}
