#include "logo_bmp.h"

bool read_logo_header(const std::string &file, logo_header &h) {
    if (file.size() < LOGO_HEADER_SIZE) return false;
    const uint8_t *f = (const uint8_t *)file.data();
    h.signature = file.substr(LOGO_SIGNATURE_OFFSET, 2);
    h.data_offset = (uint32_t)logo_long(f + LOGO_DATA_OFFSET_OFFSET);
    h.info_size = (uint32_t)logo_long(f + LOGO_INFO_SIZE_OFFSET);
    h.width = logo_long(f + LOGO_WIDTH_OFFSET);
    h.height = logo_long(f + LOGO_HEIGHT_OFFSET);
    h.planes = logo_word(f + LOGO_PLANES_OFFSET);
    h.bits = logo_word(f + LOGO_BITS_OFFSET);
    h.compression = (uint32_t)logo_long(f + LOGO_COMPRESSION_OFFSET);
    for (int i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        const uint8_t *entry = f + LOGO_PALETTE_OFFSET + LOGO_PALETTE_ENTRY_SIZE * i;
        h.palette[i] = {entry[LOGO_ENTRY_RED], entry[LOGO_ENTRY_GREEN], entry[LOGO_ENTRY_BLUE]};
    }
    return true;
}

int16_t installer_row_length(const logo_header &h) {
    return logo_row_length(h.width);
}

int16_t installer_row_count(const logo_header &h) {
    return logo_row_count(h.height);
}

static void put_long(std::string &f, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        f[at + i] = (char)(value >> (8 * i));
}
static void put_word(std::string &f, size_t at, uint16_t value) {
    f[at] = (char)value;
    f[at + 1] = (char)(value >> 8);
}

std::string make_logo_bmp(int width, int height, const rgb (&palette)[16],
                          const std::vector<uint8_t> &pixels) {
    uint32_t data_size = (uint32_t)(width / 2 * height);
    std::string f(LOGO_HEADER_SIZE, '\0');
    f[LOGO_SIGNATURE_OFFSET] = 'B';
    f[LOGO_SIGNATURE_OFFSET + 1] = 'M';
    put_long(f, LOGO_FILE_SIZE_OFFSET, LOGO_HEADER_SIZE + data_size);
    put_long(f, LOGO_DATA_OFFSET_OFFSET, LOGO_HEADER_SIZE);
    put_long(f, LOGO_INFO_SIZE_OFFSET, LOGO_INFO_HEADER_SIZE);
    put_long(f, LOGO_WIDTH_OFFSET, (uint32_t)width);
    put_long(f, LOGO_HEIGHT_OFFSET, (uint32_t)height);
    put_word(f, LOGO_PLANES_OFFSET, 1);
    put_word(f, LOGO_BITS_OFFSET, 4);
    put_long(f, LOGO_COMPRESSION_OFFSET, 0);
    put_long(f, LOGO_DATA_SIZE_OFFSET, data_size);
    put_long(f, LOGO_X_RESOLUTION_OFFSET, 2835); // 72 dots an inch
    put_long(f, LOGO_Y_RESOLUTION_OFFSET, 2835);
    put_long(f, LOGO_COLOURS_USED_OFFSET, LOGO_PALETTE_ENTRIES);
    put_long(f, LOGO_IMPORTANT_COLOURS_OFFSET, LOGO_PALETTE_ENTRIES);
    for (int i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        size_t entry = LOGO_PALETTE_OFFSET + LOGO_PALETTE_ENTRY_SIZE * (size_t)i;
        f[entry + LOGO_ENTRY_RED] = (char)palette[i].r;
        f[entry + LOGO_ENTRY_GREEN] = (char)palette[i].g;
        f[entry + LOGO_ENTRY_BLUE] = (char)palette[i].b;
    }
    f.reserve(LOGO_HEADER_SIZE + data_size);
    for (int row = height - 1; row >= 0; row--)
        for (int x = 0; x < width; x += 2) {
            size_t at = (size_t)row * width + x;
            f += (char)(pixels[at] << 4 | pixels[at + 1]);
        }
    return f;
}
