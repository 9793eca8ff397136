#include "logo_fuzz_seeds.h"

#include "logo_reference.h"
#include "rle4_reference.h"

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
    std::string rows_without_end = rle4_encode(600, 2, pattern_bytes(600));
    rows_without_end.resize(rows_without_end.size() - 2);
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
        // RLE4: runs, an absolute run and its fill byte, a delta to the row's end, an end of line,
        // then a delta past the last row (the run after it would land on screen row 0); rows
        // without an end of bitmap repeated over two chunks; the same with its second chunk
        // failing.
        input(0x80, 0, 0,
              make_logo(8, 3, byte_string({8, 0x12, 0, 0, 0, 5,    0xAB, 0xCD, 0xE0, 0x5A,
                                           2, 0x11, 0, 2, 1, 0,    0,    0,    2,    0x34,
                                           0, 2,    0, 1, 6, 0x77, 0,    1}))),
        input(0x82, 42, 14, make_logo(0, 0, rle4_encode(32, 4, pattern_bytes(64)))), // 32 x 4
        input(0xC2, 610, 310, make_logo(0, 0, rows_without_end)),                    // 600 x 300
        input(0xC2 | 14 << 2, 610, 310, make_logo(0, 0, rows_without_end)),
    };
}
