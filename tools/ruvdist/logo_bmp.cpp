#include "logo_bmp.h"

static uint32_t get_long(const std::string &f, size_t at) {
    return (uint8_t)f[at] | (uint8_t)f[at + 1] << 8 | (uint8_t)f[at + 2] << 16 |
           (uint32_t)(uint8_t)f[at + 3] << 24;
}
static uint16_t get_word(const std::string &f, size_t at) {
    return (uint16_t)((uint8_t)f[at] | (uint8_t)f[at + 1] << 8);
}

bool read_logo_header(const std::string &file, logo_header &h) {
    if (file.size() < LOGO_HEADER_SIZE) return false;
    h.signature = file.substr(0, 2);
    h.data_offset = get_long(file, 10);
    h.info_size = get_long(file, 14);
    h.width = (int32_t)get_long(file, 18);
    h.height = (int32_t)get_long(file, 22);
    h.planes = get_word(file, 26);
    h.bits = get_word(file, 28);
    h.compression = get_long(file, 30);
    for (int i = 0; i < 16; i++) {
        size_t at = 54 + 4 * (size_t)i;
        h.palette[i] = {(uint8_t)file[at + 2], (uint8_t)file[at + 1], (uint8_t)file[at]};
    }
    return true;
}

int16_t installer_row_length(const logo_header &h) {
    return (int16_t)(h.width + h.width % 2);
}

int16_t installer_row_count(const logo_header &h) {
    return (int16_t)h.height;
}

static void put_long(std::string &f, uint32_t value) {
    for (int i = 0; i < 4; i++)
        f += (char)(value >> (8 * i));
}
static void put_word(std::string &f, uint16_t value) {
    f += (char)value;
    f += (char)(value >> 8);
}

std::string make_logo_bmp(int width, int height, const rgb (&palette)[16],
                          const std::vector<uint8_t> &pixels) {
    uint32_t data_size = (uint32_t)(width / 2 * height);
    std::string f = "BM";
    put_long(f, LOGO_HEADER_SIZE + data_size);
    put_long(f, 0);
    put_long(f, LOGO_HEADER_SIZE);
    put_long(f, 40);
    put_long(f, (uint32_t)width);
    put_long(f, (uint32_t)height);
    put_word(f, 1); // planes
    put_word(f, 4); // bits a pixel
    put_long(f, 0); // no compression
    put_long(f, data_size);
    put_long(f, 2835); // 72 dots an inch
    put_long(f, 2835);
    put_long(f, 16); // colours used
    put_long(f, 16); // important colours
    for (const rgb &c : palette) {
        f += (char)c.b;
        f += (char)c.g;
        f += (char)c.r;
        f += '\0';
    }
    for (int row = height - 1; row >= 0; row--)
        for (int x = 0; x < width; x += 2) {
            size_t at = (size_t)row * width + x;
            f += (char)(pixels[at] << 4 | pixels[at + 1]);
        }
    return f;
}
