#include "logo_fixtures.h"

#include <gtest/gtest.h>

#include "logo/logo_file.h"
#include "rle4_reference.h"

bmp_pixels decode_bmp(const std::string &f) {
    const uint8_t *bytes = (const uint8_t *)f.data();
    bmp_pixels b;
    b.width = logo_long(bytes + LOGO_WIDTH_OFFSET);
    b.height = logo_long(bytes + LOGO_HEIGHT_OFFSET);
    for (int i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        const uint8_t *entry = bytes + LOGO_PALETTE_OFFSET + LOGO_PALETTE_ENTRY_SIZE * i;
        b.palette[i] = (uint32_t)entry[LOGO_ENTRY_RED] << 16 |
                       (uint32_t)entry[LOGO_ENTRY_GREEN] << 8 | entry[LOGO_ENTRY_BLUE];
    }
    if (rle4_header(f)) {
        // Rows of the width rounded up to even, from the bottom, in the file.
        std::vector<uint8_t> picture = rle4_picture(f);
        size_t length = (size_t)b.width + (size_t)b.width % 2;
        for (int y = 0; y < b.height; y++)
            for (int x = 0; x < b.width; x++)
                b.index.push_back(picture[(size_t)(b.height - 1 - y) * length + x]);
        return b;
    }
    size_t row_bytes = ((size_t)b.width + 7) / 8 * 4;
    if (f.size() < LOGO_HEADER_SIZE + row_bytes * b.height)
        throw std::runtime_error("short bitmap");
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) {
            uint8_t byte = bytes[LOGO_HEADER_SIZE + (size_t)(b.height - 1 - y) * row_bytes + x / 2];
            b.index.push_back(x % 2 ? byte & 15 : byte >> 4);
        }
    return b;
}

void expect_screen(const rgb_pixels &screen, const rgb_pixels &shown, uint32_t background) {
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inside = y >= 1 && y <= shown.height && x < shown.width;
            uint32_t want = inside ? shown.at(x, y - 1) : background;
            if (screen.at(x, y) != want && wrong++ < 5)
                ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << std::hex
                              << screen.at(x, y) << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

std::string last_line(const std::string &text) {
    std::vector<std::string> lines = lines_of(text);
    return lines.empty() ? "" : lines.back();
}
