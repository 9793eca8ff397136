// What the fault tests share besides the installer's texts: the distribution they run, and bytes
// shown readably.
#pragma once
#include <string>

#include "harness.h"
#include "installer_texts.h"

namespace faults {

using namespace installer_texts;

// The distribution the runs use; it is only read.
inline std::string sample_dist() {
    return build_dir() + "/dist";
}

inline bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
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
