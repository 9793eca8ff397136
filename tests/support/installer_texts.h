// The installer's own texts (installer/texts.h, target/dos_rows.def) as they reach standard output
// and drive C, every LF as CR LF, with their %s and %d filled in.
#pragma once
#include <string>

#include "installer/texts.h"
#include "sysconfig/drive_c_names.h"
#include "target/dos_rows.h"
#include "target/driver_names.h"

namespace installer_texts {

// Line ends as they reach the disk and standard output: LF becomes CR LF.
inline std::string dos(const std::string &lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A format of the installer's with each %s or %d replaced by the next of `values`.
inline std::string filled(const std::string &format, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < format.size(); i++) {
        bool conversion = format[i] == '%' && i + 1 < format.size() &&
                          (format[i + 1] == 's' || format[i + 1] == 'd');
        if (conversion && value != values.end()) {
            out += *value++;
            i++;
        } else {
            out += format[i];
        }
    }
    return out;
}

// ---- Standard output ----

// The system line that follows "Operating System: " for a DOS version: the line of the first row
// of target/dos_rows.def whose majors hold the version and whose minor is the version's or any,
// with the version filled in; "" for a row without one.
inline std::string system_line(int major, int minor) {
    for (const dos_version_row &row : DOS_ROWS) {
        if (!dos_row_takes(row, (uint8_t)major, (uint8_t)minor)) continue;
        if (!row.system_line) return "";
        return filled(row.system_line, {std::to_string(major), std::to_string(minor)});
    }
    return "";
}
// "M.m" as install-sim's --dos-version takes it.
inline std::string system_line(const std::string &version) {
    size_t dot = version.find('.');
    return system_line(std::stoi(version.substr(0, dot)), std::stoi(version.substr(dot + 1)));
}
const std::string MSDOS_5 = system_line(5, 0);
const std::string NO_SYSTEM_LINE = "";

// Standard output up to and including the operating-system line.
inline std::string until_os(const std::string &system) {
    return dos(TEXT_TITLE TEXT_UNDERLINE TEXT_OS_LABEL + system);
}
inline std::string until_capacity(const std::string &system, const std::string &capacity = "120") {
    return until_os(system) + dos(TEXT_CAPACITY_LABEL + filled(TEXT_CAPACITY, {capacity}));
}
inline std::string until_copying(const std::string &system, const std::string &capacity = "120") {
    return until_capacity(system, capacity) + dos(TEXT_MAKING_DIRECTORY TEXT_COPYING);
}
const std::string COMPLETION_LINE = dos(TEXT_COMPLETED);
inline std::string completed(const std::string &system, const std::string &capacity = "120") {
    return until_copying(system, capacity) + COMPLETION_LINE;
}
// The search pattern for a family code ("5m"; "xx", the template's, for none).
inline std::string driver_pattern(const std::string &family) {
    std::string pattern = DRIVER_TEMPLATE;
    return pattern.replace(OS_FAMILY_POS, family.size(), family);
}
inline std::string not_found_line(const std::string &pattern) {
    return dos(filled(TEXT_NOT_FOUND, {pattern}));
}
inline std::string not_found(const std::string &pattern, const std::string &system) {
    return not_found_line(pattern) + until_os(system);
}
inline std::string error_line(const std::string &message) {
    return dos(TEXT_ERROR + message + "\n");
}
// The error lines' messages (what follows "*** ERROR: ").
const std::string OPEN_OUTFILE_ON_C = TEXT_OPEN_OUTFILE_ON_C;
const std::string READ_INFILE_ON_C = TEXT_READ_INFILE_ON_C;
const std::string WRITE_OUTFILE_ON_C = TEXT_WRITE_OUTFILE_ON_C;
inline std::string open_infile(const std::string &name) {
    return filled(TEXT_OPEN_INFILE, {name});
}
inline std::string open_outfile(const std::string &path) {
    return filled(TEXT_OPEN_OUTFILE, {path});
}
inline std::string read_infile(const std::string &name) {
    return filled(TEXT_READ_INFILE, {name});
}
inline std::string write_outfile(const std::string &path) {
    return filled(TEXT_WRITE_OUTFILE, {path});
}
// A folder that a power cut left half made (c:\ruv).
inline std::string damaged(const std::string &path) {
    return filled(TEXT_DAMAGED, {path});
}

// ---- Drive C ----

const std::string SHARE_LINE = dos(TEXT_SHARE_LINE);
inline std::string device_line(const std::string &driver) {
    return dos(TEXT_DEVICE_START + driver + "\n");
}
inline std::string new_config(const std::string &driver) {
    return dos(TEXT_FILES_LINE TEXT_BUFFERS_LINE) + SHARE_LINE + device_line(driver);
}

// ---- A run of the sample distribution on DOS 5.0 ----

// Names as the installer forms them from the found QZ5M120A.SYS.
const std::string DRIVER = "qz5m120A.sys";
const std::string COMPANION = "ruvin120.com";
const std::string DRIVER_DEST = DEST_PREFIX "qz5m120A.sys";
const std::string COMPANION_DEST = DEST_PREFIX "ruvin120.com";
// The names that the copies pass through.
const std::string DRIVER_COPY = DEST_PREFIX "qz5m120A." COPY_EXTENSION;
const std::string DRIVER_OLDER_COPY = DEST_PREFIX "qz5m120A." OLDER_COPY_EXTENSION;

const std::string DEVICE_LINE = device_line(DRIVER);
const std::string NEW_CONFIG = new_config(DRIVER);
const std::string UNTIL_OS = until_os(MSDOS_5);
const std::string UNTIL_CAPACITY = until_capacity(MSDOS_5);
const std::string UNTIL_COPYING = until_copying(MSDOS_5);
const std::string COMPLETED = completed(MSDOS_5);
const std::string NOT_FOUND_LINE = not_found_line(driver_pattern("5m"));

} // namespace installer_texts
