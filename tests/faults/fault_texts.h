// Texts of a run of the sample distribution on DOS 5.0, as they reach standard output and drive C,
// shared by the fault tests.
#pragma once
#include <string>

#include "harness.h"

namespace faults {

// The distribution the runs use; it is only read.
inline std::string sample_dist() {
    return build_dir() + "/dist";
}

// Line ends as they reach the disk and standard output: LF becomes CR LF.
inline std::string dos(const std::string &lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names as the installer forms them from the found QZ5M120A.SYS.
const std::string DRIVER = "qz5m120A.sys";
const std::string COMPANION = "ruvin120.com";
const std::string DRIVER_DEST = "c:\\ruv\\qz5m120A.sys";
const std::string COMPANION_DEST = "c:\\ruv\\ruvin120.com";

const std::string DEVICE_LINE = "device=c:\\ruv\\qz5m120A.sys\r\n";
const std::string SHARE_LINE = "install=c:\\dos\\share.exe\r\n";
const std::string NEW_CONFIG = "files=40\r\nbuffers=20\r\n" + SHARE_LINE + DEVICE_LINE;

const std::string UNTIL_OS = dos("Quarvellinstrand - Driver Installation Program\n"
                                 "==============================================\n"
                                 "\n\tOperating System: MS-DOS ver.5.0\n");
const std::string UNTIL_CAPACITY = UNTIL_OS + dos("\t    Ruv Capacity: 120 MB\n");
const std::string UNTIL_COPYING = UNTIL_CAPACITY + dos("Making directory ...\nCopying files ...\n");
const std::string COMPLETION_LINE = dos("\nRuv Installation Completed !\n");
const std::string COMPLETED = UNTIL_COPYING + COMPLETION_LINE;
const std::string NOT_FOUND_LINE = dos("Can't find the driver: qz5m????.sys !\n");

inline std::string error_line(const std::string &message) {
    return dos("*** ERROR: " + message + "\n");
}

// Bytes shown so that CR, LF, Ctrl-Z and other control characters can be told apart.
inline std::string escaped(const std::string &bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += (char)c;
        else
            out += std::string("\\x") + HEX[c >> 4] + HEX[c & 15];
    }
    return out;
}

} // namespace faults
