#include "printable.h"

namespace {

std::string hex_byte(unsigned char c) {
    const char *digits = "0123456789ABCDEF";
    return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

std::string shown(const std::string &text, bool backslash, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (unsigned char c : text) {
        if (characters++ >= limit) return out + "...";
        bool escaped = c < 0x20 || c >= 0x7F || (backslash && c == '\\');
        out += escaped ? hex_byte(c) : std::string(1, (char)c);
    }
    return out;
}

} // namespace

std::string printable_name(const std::string &name) {
    return shown(name, true, std::string::npos);
}

std::string printable_text(const std::string &text, size_t limit) {
    return shown(text, false, limit);
}
