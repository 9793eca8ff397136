#include "installer_rules.h"

const dos_row DOS_ROWS[DOS_ROW_COUNT] = {
    {"5.x and 4.x", 5, 0, "5m"},       {"3.x", 3, 30, "5m"},
    {"DR DOS 3.31", 3, 31, "6d"},      {"2.x (OS/2)", 2, 0, "2o"},
    {"6.0 and later", 6, 22, nullptr},
};

const driver_family FAMILIES[FAMILY_COUNT] = {
    {"5m", "MS-DOS 3.x (but 3.31), 4.x and 5.x"},
    {"6d", "DR DOS (3.31)"},
    {"2o", "OS/2 (DOS 2.x)"},
};

static std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}
static std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

const driver_family *family_of(const std::string &code) {
    for (const driver_family &f : FAMILIES)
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

std::string companion_of(const std::string &driver) {
    return "RUVIN" + upper(driver.substr(4, 3)) + ".COM";
}

std::string driver_pattern(const driver_family &f) {
    return "QZ" + upper(f.code) + "????.SYS";
}

std::string not_found_line(const char *family) {
    return std::string("Can't find the driver: qz") + (family ? family : "xx") + "????.sys !";
}
