#include "logo_reference.h"

#include <algorithm>

#include "rle4_reference.h"

const logo_palette &test_palette() {
    // Per component and intensity two values, at the low and the high end of the range.
    static const uint8_t LEVELS[4][2] = {{0x00, 0x7F}, {0x80, 0xBF}, {0xC0, 0xF9}, {0xFA, 0xFF}};
    static const logo_palette palette = [] {
        logo_palette p;
        for (int i = 0; i < 16; i++) {
            int value = (i * 37 + 11) % 64; // never the start-up value of register i
            int low_bits[3] = {0x20, 0x10, 0x08}, high_bits[3] = {0x04, 0x02, 0x01};
            for (int c = 0; c < 3; c++) {
                int level = (value & low_bits[c] ? 1 : 0) + (value & high_bits[c] ? 2 : 0);
                p[i][c] = LEVELS[level][(i >> c) & 1];
            }
        }
        return p;
    }();
    return palette;
}

void set_long(std::string &file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; i++)
        file[offset + i] = (char)(value >> (8 * i));
}

uint32_t get_long(const std::string &file, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= (uint32_t)(uint8_t)file[offset + i] << (8 * i);
    return value;
}

std::string make_logo(int32_t width, int32_t height, const std::string &pixels,
                      const logo_palette &palette) {
    std::string file(LOGO_HEADER_SIZE, '\0');
    file[LOGO_SIGNATURE_OFFSET] = 'B';
    file[LOGO_SIGNATURE_OFFSET + 1] = 'M';
    set_long(file, LOGO_FILE_SIZE_OFFSET, (uint32_t)(LOGO_HEADER_SIZE + pixels.size()));
    set_long(file, LOGO_DATA_OFFSET_OFFSET, LOGO_HEADER_SIZE);
    set_long(file, LOGO_INFO_SIZE_OFFSET, LOGO_INFO_HEADER_SIZE);
    set_long(file, LOGO_WIDTH_OFFSET, (uint32_t)width);
    set_long(file, LOGO_HEIGHT_OFFSET, (uint32_t)height);
    file[LOGO_PLANES_OFFSET] = 1;
    file[LOGO_BITS_OFFSET] = 4;
    set_long(file, LOGO_DATA_SIZE_OFFSET, (uint32_t)pixels.size());
    set_long(file, LOGO_COLOURS_USED_OFFSET, LOGO_PALETTE_ENTRIES);
    for (int i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        size_t entry = LOGO_PALETTE_OFFSET + LOGO_PALETTE_ENTRY_SIZE * (size_t)i;
        file[entry + LOGO_ENTRY_BLUE] = (char)palette[i][2];
        file[entry + LOGO_ENTRY_GREEN] = (char)palette[i][1];
        file[entry + LOGO_ENTRY_RED] = (char)palette[i][0];
    }
    return file + pixels;
}

std::string byte_string(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += (char)v;
    return s;
}

std::string pattern_bytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; i++)
        bytes[i] = (char)(i * 7 + i / 251);
    return bytes;
}

uint8_t quantised_colour(uint8_t red, uint8_t green, uint8_t blue) {
    auto bits = [](uint8_t v, uint8_t low_weight, uint8_t high_weight) -> uint8_t {
        if (v < 0x80) return 0;
        if (v < 0xC0) return low_weight;
        if (v < 0xFA) return high_weight;
        return (uint8_t)(low_weight | high_weight);
    };
    return (uint8_t)(bits(red, 0x20, 0x04) | bits(green, 0x10, 0x02) | bits(blue, 0x08, 0x01));
}

int16_t logo_row_length(const std::string &file) {
    int32_t width = (int32_t)get_long(file, LOGO_WIDTH_OFFSET);
    return (int16_t)(uint16_t)((uint32_t)width + (uint32_t)(width % 2));
}

int16_t logo_row_count(const std::string &file) {
    return (int16_t)(uint16_t)get_long(file, LOGO_HEIGHT_OFFSET);
}

bool logo_enters_graphics(const std::string &file, long fail_call, logo_frame &frame) {
    frame.calls = 1; // the open
    if (fail_call == 1) return false;
    frame.calls = 3; // the header read and the close
    if (fail_call == 2 || file.size() < (size_t)LOGO_HEADER_SIZE) return false;
    frame.graphics = true;
    frame.pixels.assign((size_t)SCREEN_W * SCREEN_H, 0);
    for (int i = 0; i < LOGO_PALETTE_ENTRIES; i++) {
        const uint8_t *entry =
            (const uint8_t *)file.data() + LOGO_PALETTE_OFFSET + LOGO_PALETTE_ENTRY_SIZE * i;
        frame.palette[i] = quantised_colour(entry[LOGO_ENTRY_RED], entry[LOGO_ENTRY_GREEN],
                                            entry[LOGO_ENTRY_BLUE]);
    }
    return true;
}

logo_frame literal_logo(const std::string &file, long fail_call) {
    logo_frame frame;
    if (!logo_enters_graphics(file, fail_call, frame)) return frame;
    std::vector<uint8_t> io_buffer(file.begin(), file.begin() + LOGO_HEADER_SIZE);
    io_buffer.resize(LOGO_CHUNK);
    size_t file_pos = LOGO_HEADER_SIZE;
    long reads = 0;
    bool file_ended = false;
    auto put_pixel = [&](int16_t x, int16_t y, uint8_t colour) {
        if (x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H)
            frame.pixels[(size_t)y * SCREEN_W + x] = colour;
    };
    int16_t row_length = logo_row_length(file), height = logo_row_count(file);
    int16_t chunk_count = 0;
    uint16_t read_pos = 0;
    bool high = true;
    for (int16_t y = height; y > 0; y--) {
        for (int16_t x = 0; x < row_length; x++) {
            if (chunk_count == 0 || read_pos == chunk_count) {
                if (file_ended) {
                    chunk_count = 0;
                } else if (++reads + 2 == fail_call) {
                    chunk_count = -1;
                } else {
                    size_t got = std::min((size_t)LOGO_CHUNK, file.size() - file_pos);
                    std::copy_n(file.begin() + file_pos, got, io_buffer.begin());
                    file_pos += got;
                    chunk_count = (int16_t)got;
                    file_ended = got == 0;
                }
                read_pos = 0;
                high = true;
            }
            if (chunk_count == -1) {
                frame.calls += reads;
                return frame;
            }
            uint8_t colour;
            if (high) {
                colour = io_buffer[read_pos] >> 4;
                high = false;
            } else {
                colour = io_buffer[read_pos] & 0x0F;
                read_pos++;
                high = true;
            }
            put_pixel(x, y, colour);
        }
    }
    frame.calls += reads;
    return frame;
}

static long chunks_for(long long bytes) {
    return (long)((bytes + LOGO_CHUNK - 1) / LOGO_CHUNK);
}

logo_frame expected_logo(const std::string &file, long fail_call) {
    if (rle4_header(file)) return expected_rle4_logo(file, fail_call);
    logo_frame frame;
    if (!logo_enters_graphics(file, fail_call, frame)) return frame;
    const uint8_t *data = (const uint8_t *)file.data() + LOGO_HEADER_SIZE;
    long long data_size = (long long)file.size() - LOGO_HEADER_SIZE;
    long long row_length = logo_row_length(file), height = logo_row_count(file);
    if (row_length <= 0 || height <= 0) return frame;
    long long wanted = row_length * height / 2; // bytes of pixel data the rows take
    // Reads made: the chunks up to the last byte wanted; past the end of the file, the read
    // that delivers nothing as well.
    long reads = wanted <= data_size ? chunks_for(wanted) : chunks_for(data_size) + 1;
    long long drawn_bytes = wanted; // pixel n is drawn when n / 2 < drawn_bytes
    long failing_read = fail_call - 2;
    if (failing_read >= 1 && failing_read <= reads) {
        reads = failing_read;
        drawn_bytes = std::min(data_size, (long long)LOGO_CHUNK * (failing_read - 1));
    }
    frame.calls += reads;
    const uint8_t fill =
        (data_size == 0 ? (uint8_t)file[0] : data[(data_size - 1) / LOGO_CHUNK * LOGO_CHUNK]) >> 4;
    for (long long y = 1; y <= std::min(height, (long long)SCREEN_H - 1); y++) {
        for (long long x = 0; x < std::min(row_length, (long long)SCREEN_W); x++) {
            long long n = (height - y) * row_length + x;
            if (n / 2 >= drawn_bytes) continue;
            uint8_t colour = n / 2 >= data_size ? fill
                             : n % 2 == 0       ? data[n / 2] >> 4
                                                : data[n / 2] & 0x0F;
            frame.pixels[(size_t)y * SCREEN_W + (size_t)x] = colour;
        }
    }
    return frame;
}
