// The installer's own texts as they reach standard output and drive C, every LF as CR LF: the one
// place that the tests take them from.
#pragma once
#include <string>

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

// ---- Standard output ----

// The system lines that follow "Operating System: "; none for a version without a family.
const std::string MSDOS_5 = "MS-DOS ver.5.0\n";
const std::string NO_SYSTEM_LINE = "";

// Standard output up to and including the operating-system line.
inline std::string until_os(const std::string &system) {
    return dos("Quarvellinstrand - Driver Installation Program\n"
               "==============================================\n"
               "\n\tOperating System: " +
               system);
}
inline std::string until_capacity(const std::string &system, const std::string &capacity = "120") {
    return until_os(system) + dos("\t    Ruv Capacity: " + capacity + " MB\n");
}
inline std::string until_copying(const std::string &system, const std::string &capacity = "120") {
    return until_capacity(system, capacity) + dos("Making directory ...\nCopying files ...\n");
}
const std::string COMPLETION_LINE = dos("\nRuv Installation Completed !\n");
inline std::string completed(const std::string &system, const std::string &capacity = "120") {
    return until_copying(system, capacity) + COMPLETION_LINE;
}
inline std::string not_found_line(const std::string &pattern) {
    return dos("Can't find the driver: " + pattern + " !\n");
}
inline std::string not_found(const std::string &pattern, const std::string &system) {
    return not_found_line(pattern) + until_os(system);
}
inline std::string error_line(const std::string &message) {
    return dos("*** ERROR: " + message + "\n");
}
// The error lines' messages (what follows "*** ERROR: ").
const std::string OPEN_OUTFILE_ON_C = "Can't open outfile on drive C:";
const std::string READ_INFILE_ON_C = "Can't read infile on drive C:";
const std::string WRITE_OUTFILE_ON_C = "Can't write outfile on drive C:";
inline std::string open_infile(const std::string &name) {
    return "Can't open infile " + name;
}
inline std::string open_outfile(const std::string &path) {
    return "Can't open outfile " + path;
}
inline std::string read_infile(const std::string &name) {
    return "Can't read infile " + name;
}
inline std::string write_outfile(const std::string &path) {
    return "Can't write outfile " + path;
}
// After the error line of a copy back that failed once CONFIG.SYS was emptied: ~TMP.SYS holds
// the new file; or, when the new file begins with a SHARE line that ~TMP.SYS lacks, the new file
// is that line and then ~TMP.SYS.
const std::string TEMP_KEPT_LINE =
    dos("c:\\config.sys is cut short; the configuration is in c:\\~tmp.sys\n");
const std::string TEMP_KEPT_WITHOUT_SHARE_LINE =
    dos("c:\\config.sys is cut short; make it install=c:\\dos\\share.exe + c:\\~tmp.sys\n");

// ---- Drive C ----

const std::string SHARE_LINE = dos("install=c:\\dos\\share.exe\n");
inline std::string device_line(const std::string &driver) {
    return dos("device=c:\\ruv\\" + driver + "\n");
}
inline std::string new_config(const std::string &driver) {
    return dos("files=40\nbuffers=20\n") + SHARE_LINE + device_line(driver);
}

// ---- A run of the sample distribution on DOS 5.0 ----

// Names as the installer forms them from the found QZ5M120A.SYS.
const std::string DRIVER = "qz5m120A.sys";
const std::string COMPANION = "ruvin120.com";
const std::string DRIVER_DEST = "c:\\ruv\\qz5m120A.sys";
const std::string COMPANION_DEST = "c:\\ruv\\ruvin120.com";

const std::string DEVICE_LINE = device_line(DRIVER);
const std::string NEW_CONFIG = new_config(DRIVER);
const std::string UNTIL_OS = until_os(MSDOS_5);
const std::string UNTIL_CAPACITY = until_capacity(MSDOS_5);
const std::string UNTIL_COPYING = until_copying(MSDOS_5);
const std::string COMPLETED = completed(MSDOS_5);
const std::string NOT_FOUND_LINE = not_found_line("qz5m????.sys");

} // namespace installer_texts
