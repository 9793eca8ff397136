#include "logo_fuzz_seeds.h"

#include "logo_reference.h"

static std::string input(int select, int a, int b, const std::string &file) {
    std::string in;
    in += (char)select;
    in += (char)(a & 0xFF);
    in += (char)(a >> 8);
    in += (char)(b & 0xFF);
    in += (char)(b >> 8);
    return in + file;
}

std::vector<std::string> logo_fuzz_seeds() {
    const std::string four = "\x12\x34\x56\x78";
    return {
        input(0, 0, 0, make_logo(4, 2, four)),
        input(0, 0, 0, make_logo(3, 2, "\xAB\xCD\xEF\x01")),
        input(0, 0, 0, make_logo(4, 3, "\x9A\xBC\xDE")),
        input(0, 0, 0, make_logo(2, 2, "")),
        input(0, 0, 0, make_logo(4, 2, "").substr(0, 117)),
        input(0, 0, 0, make_logo(-4, -2, four)),
        input(1, 13, 11, make_logo(0, 0, pattern_bytes(40))),
        input(2, 650, 490, make_logo(0, 0, pattern_bytes(600))),
        input(2, 610, 120, make_logo(0, 0, pattern_bytes(900))),
        input(3, 12, 12, make_logo(0, 0, pattern_bytes(100))), // 32767 x 32767
        input(3, 11, 12, make_logo(0, 0, pattern_bytes(100))), // 32766 x 32767
        input(3, 8, 5, make_logo(0, 0, pattern_bytes(100))),   // 640 x 480
        input(0x42, 600, 120, make_logo(0, 0, pattern_bytes(250))),
        input(0x42 | 14 << 2, 600, 120, make_logo(0, 0, pattern_bytes(250))), // 2nd chunk fails
        input(0x42, 611, 120, make_logo(0, 0, pattern_bytes(301))),           // 601: seams in bytes
        input(0x42 | 14 << 2, 611, 120, make_logo(0, 0, pattern_bytes(301))), // ... a read fails
        input(0x42, 1011, 100, make_logo(0, 0, pattern_bytes(77))),           // ends inside a row
        input(0x01 | 12 << 2, 12, 10, make_logo(0, 0, four)),                 // header read fails
        input(0x01 | 13 << 2, 12, 10, make_logo(0, 0, four)),                 // 1st chunk fails
    };
}
