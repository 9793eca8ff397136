#include "installer_rules.h"

#include <cstdio>

#include "installer/texts.h"
#include "target/driver_names.h"

static bool no_family(const std::string &code) {
    return code == "xx";
}

const std::vector<driver_family> &driver_families() {
    static const std::vector<driver_family> families = [] {
        std::vector<driver_family> all;
        for (const dos_version_row &row : DOS_ROWS) {
            std::string code = row_family(row);
            if (no_family(code)) continue;
            driver_family *f = nullptr;
            for (driver_family &known : all)
                if (known.code == code) f = &known;
            if (!f) f = &all.emplace_back(driver_family{code, ""});
            f->rows += std::string(f->rows.empty() ? "" : ", ") + row.label;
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

// The parts of the installer's name templates (target/driver_names.h), in DOS's upper case.
static const std::string DRIVER = upper(DRIVER_TEMPLATE);
static const std::string COMPANION = upper(COMPANION_TEMPLATE);
static const std::string DRIVER_PREFIX = DRIVER.substr(0, OS_FAMILY_POS);                // QZ
static const std::string DRIVER_EXTENSION = DRIVER.substr(DRIVER.find('.'));             // .SYS
static const std::string COMPANION_PREFIX = COMPANION.substr(0, COMPANION_CAPACITY_POS); // RUVIN
static const std::string COMPANION_END =
    COMPANION.substr(COMPANION_CAPACITY_POS + CAPACITY_LENGTH); // .COM

bool driver_shaped(const std::string &name) {
    size_t dot = name.find('.');
    return dot != std::string::npos && dot >= CAPACITY_POS &&
           upper(name.substr(0, DRIVER_PREFIX.size())) == DRIVER_PREFIX &&
           upper(name.substr(dot)) == DRIVER_EXTENSION;
}

bool full_driver_name(const std::string &name) {
    return driver_shaped(name) && name.find('.') == DRIVER_BASE_LENGTH;
}

std::string family_code(const std::string &name) {
    return lower(name.substr(OS_FAMILY_POS, OS_LETTER_POS - OS_FAMILY_POS + 1));
}

std::string capacity_of(const std::string &driver) {
    return driver.substr(CAPACITY_POS, CAPACITY_LENGTH);
}

std::string companion_of(const std::string &driver) {
    return COMPANION_PREFIX + upper(capacity_of(driver)) + COMPANION_END;
}

std::string driver_pattern(const std::string &code) {
    std::string pattern = DRIVER;
    pattern.replace(OS_FAMILY_POS, code.size(), upper(code));
    return pattern;
}

std::string not_found_line(const std::string &code) {
    char line[80];
    std::snprintf(line, sizeof line, TEXT_NOT_FOUND, lower(driver_pattern(code)).c_str());
    std::string text = line;
    return text.substr(0, text.find('\n'));
}
