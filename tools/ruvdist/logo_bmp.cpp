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
    h.rle4 = logo_is_rle4(f);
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

rle4_ending follow_rle4(const logo_header &h, const std::string &file,
                        const std::function<void(int, int, uint8_t)> &pixel) {
    int length = installer_row_length(h), rows = installer_row_count(h);
    rle4_ending end;
    if (length <= 0 || rows <= 0) return end;
    size_t at = LOGO_HEADER_SIZE;
    auto next = [&](uint8_t &byte) {
        if (at >= file.size()) return false;
        byte = (uint8_t)file[at++];
        return true;
    };
    int x = 0, &r = end.row;
    auto stop = [&](rle4_ending::kind how) {
        end.how = how;
        return end;
    };
    uint8_t first, second;
    for (;;) {
        if (!next(first) || !next(second)) return stop(rle4_ending::file_ends);
        if (first != LOGO_RLE4_ESCAPE) {
            if (x + first > length) return stop(rle4_ending::run_past);
            for (int i = 0; i < first; i++)
                pixel(x++, r, (uint8_t)(i % 2 ? second & 0x0F : second >> 4));
        } else if (second == LOGO_RLE4_END_OF_LINE) {
            x = 0;
            if (++r == rows) return stop(rle4_ending::whole);
        } else if (second == LOGO_RLE4_END_OF_BITMAP) {
            return stop(rle4_ending::whole);
        } else if (second == LOGO_RLE4_DELTA) {
            uint8_t dx, dy;
            if (!next(dx) || !next(dy)) return stop(rle4_ending::file_ends);
            if (x + dx > length || r + dy >= rows) return stop(rle4_ending::delta_past);
            x += dx;
            r += dy;
        } else {
            if (x + second > length) return stop(rle4_ending::run_past);
            uint8_t pair = 0, fill;
            for (int i = 0; i < second; i++) {
                if (i % 2 == 0 && !next(pair)) return stop(rle4_ending::file_ends);
                pixel(x++, r, (uint8_t)(i % 2 ? pair & 0x0F : pair >> 4));
            }
            if ((second + 1) / 2 % 2 && !next(fill)) return stop(rle4_ending::file_ends);
        }
    }
}

namespace {

void put_long(std::string &f, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        f[at + i] = (char)(value >> (8 * i));
}
void put_word(std::string &f, size_t at, uint16_t value) {
    f[at] = (char)value;
    f[at + 1] = (char)(value >> 8);
}

// Rows from the bottom up, two pixels a byte.
std::string raw_pixels(int width, int height, const std::vector<uint8_t> &pixels) {
    std::string data;
    data.reserve((size_t)width / 2 * height);
    for (int row = height - 1; row >= 0; row--)
        for (int x = 0; x < width; x += 2) {
            size_t at = (size_t)row * width + x;
            data += (char)(pixels[at] << 4 | pixels[at + 1]);
        }
    return data;
}

// One row as RLE4 codes: an encoded run wherever at least MIN_RUN pixels take two colours in
// turn (one colour, or a dither of two), absolute runs between them.
void rle4_row(const uint8_t *p, int width, std::string &out) {
    enum { MIN_RUN = 4 };
    auto code = [&](int a, int b) {
        out += (char)a;
        out += (char)b;
    };
    // The pixels from i on that take p[i] and p[i + 1] in turn, at most 255.
    auto run_at = [&](int i) {
        int n = 1;
        while (i + n < width && n < LOGO_RLE4_LONGEST_RUN && p[i + n] == p[i + n % 2])
            n++;
        return n;
    };
    auto encoded = [&](int i, int n) { code(n, p[i] << 4 | (n > 1 ? p[i + 1] : 0)); };
    for (int x = 0; x < width;) {
        int n = run_at(x);
        if (n >= MIN_RUN || x + n == width) {
            encoded(x, n);
            x += n;
            continue;
        }
        int end = x;
        while (end < width && end - x < LOGO_RLE4_LONGEST_RUN && run_at(end) < MIN_RUN)
            end++;
        int count = end - x;
        if (count < LOGO_RLE4_SHORTEST_ABSOLUTE) {
            encoded(x, count);
            x = end;
            continue;
        }
        code(LOGO_RLE4_ESCAPE, count);
        int bytes = (count + 1) / 2;
        for (int i = 0; i < count; i += 2)
            out += (char)(p[x + i] << 4 | (i + 1 < count ? p[x + i + 1] : 0));
        if (bytes % 2) out += '\0'; // an absolute run's bytes end on an even count
        x = end;
    }
}

std::string rle4_pixels(int width, int height, const std::vector<uint8_t> &pixels) {
    std::string data;
    for (int row = height - 1; row >= 0; row--) {
        rle4_row(&pixels[(size_t)row * width], width, data);
        data += (char)LOGO_RLE4_ESCAPE;
        data += (char)LOGO_RLE4_END_OF_LINE;
    }
    data += (char)LOGO_RLE4_ESCAPE;
    data += (char)LOGO_RLE4_END_OF_BITMAP;
    return data;
}

} // namespace

std::string make_logo_bmp(int width, int height, const rgb (&palette)[16],
                          const std::vector<uint8_t> &pixels, logo_format format) {
    std::string data = format == logo_format::rle4 ? rle4_pixels(width, height, pixels)
                                                   : raw_pixels(width, height, pixels);
    std::string f(LOGO_HEADER_SIZE, '\0');
    f[LOGO_SIGNATURE_OFFSET] = 'B';
    f[LOGO_SIGNATURE_OFFSET + 1] = 'M';
    put_long(f, LOGO_FILE_SIZE_OFFSET, (uint32_t)(LOGO_HEADER_SIZE + data.size()));
    put_long(f, LOGO_DATA_OFFSET_OFFSET, LOGO_HEADER_SIZE);
    put_long(f, LOGO_INFO_SIZE_OFFSET, LOGO_INFO_HEADER_SIZE);
    put_long(f, LOGO_WIDTH_OFFSET, (uint32_t)width);
    put_long(f, LOGO_HEIGHT_OFFSET, (uint32_t)height);
    put_word(f, LOGO_PLANES_OFFSET, 1);
    put_word(f, LOGO_BITS_OFFSET, 4);
    put_long(f, LOGO_COMPRESSION_OFFSET, format == logo_format::rle4 ? LOGO_COMPRESSION_RLE4 : 0);
    put_long(f, LOGO_DATA_SIZE_OFFSET, (uint32_t)data.size());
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
    return f + data;
}
