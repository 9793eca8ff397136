#include "rle4_reference.h"

#include <algorithm>
#include <functional>

namespace {

// The encoder's picture: pixel x of row r (from the bottom) of the raw data.
struct raw_picture {
    const std::string &raw;
    int length, rows;
    uint8_t at(int x, int r) const {
        uint8_t pair = (uint8_t)raw[((size_t)r * length + x) / 2];
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
};

struct encoder {
    const raw_picture &p;
    const rle4_choices &c;
    std::string out;
    int x = 0, r = 0; // where the decoder stands

    void code(int a, int b) {
        out += (char)a;
        out += (char)b;
    }
    void end_of_line() {
        code(0, 0);
        x = 0;
        r++;
    }
    // Passes over pixels of entry 0 to (to_x, to_r) with deltas, which go only right and up.
    void move_to(int to_x, int to_r) {
        while (r < to_r) {
            if (to_x < x) {
                end_of_line();
                continue;
            }
            int dx = std::min(255, to_x - x), dy = std::min(255, to_r - r);
            code(0, 2);
            code(dx, dy);
            x += dx;
            r += dy;
        }
        while (x < to_x) {
            int dx = std::min(255, to_x - x);
            code(0, 2);
            code(dx, 0);
            x += dx;
        }
    }
    // How many pixels from `from` on, up to `end`, take the two colours at `from` in turn.
    int run_at(int from, int end) const {
        int n = 1;
        while (from + n < end && n < c.longest_run && p.at(from + n, r) == p.at(from + n % 2, r))
            n++;
        return n;
    }
    void encoded(int n, int from) {
        int second = from + 1 < p.length ? p.at(from + 1, r) : 0;
        code(n, p.at(from, r) << 4 | (n > 1 ? second : 0));
        x += n;
    }
    void absolute(int from, int n) {
        code(0, n);
        for (int i = 0; i < n; i += 2)
            out += (char)(p.at(from + i, r) << 4 | (i + 1 < n ? p.at(from + i + 1, r) : 0));
        if ((n + 1) / 2 % 2) out += (char)0x5A; // the fill byte, never read as pixels
        x += n;
    }
    // Pixels x to end - 1 of the current row.
    void stretch(int end) {
        while (x < end) {
            int n = run_at(x, end);
            if (n >= 4 || !c.absolute) {
                encoded(n, x);
                continue;
            }
            int from = x, k = x;
            while (k < end && k - from < std::min(c.longest_run, 255) && run_at(k, end) < 4)
                k++;
            if (k - from >= 3) {
                absolute(from, k - from);
            } else {
                while (x < k)
                    encoded(std::min(2, k - x), x);
            }
        }
    }
};

} // namespace

std::string rle4_encode(int32_t width, int32_t height, const std::string &raw,
                        const rle4_choices &choices) {
    raw_picture p{raw, width + width % 2, height};
    encoder e{p, choices, {}};
    for (int row = 0; row < height; row++) {
        if (!choices.delta) {
            e.stretch(p.length);
            if (row + 1 < height || choices.end_of_line) e.end_of_line();
            continue;
        }
        for (int from = 0; from < p.length;) {
            if (p.at(from, row) == 0) {
                from++;
                continue;
            }
            int end = from;
            while (end < p.length && p.at(end, row) != 0)
                end++;
            e.move_to(from, row);
            e.stretch(end);
            from = end;
        }
    }
    e.code(0, 1);
    return e.out;
}

std::string make_rle4_logo(int32_t width, int32_t height, const std::string &stream,
                           const logo_palette &palette) {
    std::string file = make_logo(width, height, stream, palette);
    set_long(file, LOGO_COMPRESSION_OFFSET, LOGO_COMPRESSION_RLE4);
    return file;
}

bool rle4_header(const std::string &file) {
    return file.size() >= LOGO_HEADER_SIZE && (uint8_t)file[LOGO_BITS_OFFSET] == 4 &&
           file[LOGO_BITS_OFFSET + 1] == 0 && get_long(file, LOGO_COMPRESSION_OFFSET) == 2;
}

namespace {

// The stream as far as `limit` bytes, pixel by pixel: `put` gets each pixel's column, the file's
// row (from the bottom) and its colour.
struct decoding {
    const std::string &data;
    size_t limit, pos = 0;
    bool out_of_bytes = false; // the decoding stopped for want of a byte
    int16_t length, rows;
    std::function<void(int, int, uint8_t)> put;

    bool get(uint8_t &b) {
        if (pos >= limit) {
            out_of_bytes = true;
            return false;
        }
        b = (uint8_t)data[pos++];
        return true;
    }
    void run() {
        int x = 0, r = 0;
        uint8_t a, b;
        while (get(a) && get(b)) {
            if (a > 0) {
                if (x + a > length) return;
                for (int i = 0; i < a; i++)
                    put(x++, r, i % 2 ? b & 0x0F : b >> 4);
            } else if (b == 0) {
                x = 0;
                if (++r == rows) return;
            } else if (b == 1) {
                return;
            } else if (b == 2) {
                uint8_t dx, dy;
                if (!get(dx) || !get(dy)) return;
                if (x + dx > length || r + dy >= rows) return;
                x += dx;
                r += dy;
            } else {
                if (x + b > length) return;
                uint8_t pair = 0, fill;
                for (int i = 0; i < b; i++) {
                    if (i % 2 == 0 && !get(pair)) return;
                    put(x++, r, i % 2 ? pair & 0x0F : pair >> 4);
                }
                if ((b + 1) / 2 % 2 && !get(fill)) return;
            }
        }
    }
};

// Pixels onto the screen: the file's row r lands on screen row rows - r.
std::function<void(int, int, uint8_t)> onto(logo_frame &frame, int16_t rows) {
    return [&frame, rows](int x, int r, uint8_t colour) {
        int y = rows - r;
        if (x < SCREEN_W && y < SCREEN_H) frame.pixels[(size_t)y * SCREEN_W + x] = colour;
    };
}

} // namespace

logo_frame expected_rle4_logo(const std::string &file, long fail_call) {
    logo_frame frame;
    if (!logo_enters_graphics(file, fail_call, frame)) return frame;
    int16_t length = logo_row_length(file), rows = logo_row_count(file);
    if (length <= 0 || rows <= 0) return frame;
    std::string data = file.substr(LOGO_HEADER_SIZE);
    auto chunks = [](size_t bytes) { return (long)((bytes + LOGO_CHUNK - 1) / LOGO_CHUNK); };
    logo_frame whole = frame;
    decoding all{data, data.size(), 0, false, length, rows, onto(whole, rows)};
    all.run();
    // A byte wanted beyond the end of the file makes one more read, which delivers nothing.
    long reads = all.out_of_bytes ? chunks(data.size()) + 1 : chunks(all.pos);
    long failing_read = fail_call - 2;
    if (failing_read < 1 || failing_read > reads) {
        whole.calls += reads;
        return whole;
    }
    // The failing read stops the stream where its chunk would begin.
    size_t limit = std::min(data.size(), (size_t)LOGO_CHUNK * (size_t)(failing_read - 1));
    decoding cut{data, limit, 0, false, length, rows, onto(frame, rows)};
    cut.run();
    frame.calls += failing_read;
    return frame;
}

std::vector<uint8_t> rle4_picture(const std::string &file) {
    int16_t length = logo_row_length(file), rows = logo_row_count(file);
    if (length <= 0 || rows <= 0) return {};
    std::vector<uint8_t> picture((size_t)length * rows, 0);
    std::string data = file.substr(LOGO_HEADER_SIZE);
    decoding d{data, data.size(), 0, false, length, rows, [&](int x, int r, uint8_t colour) {
                   picture[(size_t)r * length + x] = colour;
               }};
    d.run();
    return picture;
}

std::string rle4_as_raw(const std::string &file) {
    std::vector<uint8_t> picture = rle4_picture(file);
    std::string raw = file.substr(0, LOGO_HEADER_SIZE);
    set_long(raw, LOGO_COMPRESSION_OFFSET, 0);
    for (size_t i = 0; i + 1 < picture.size(); i += 2)
        raw += (char)(picture[i] << 4 | picture[i + 1]);
    set_long(raw, LOGO_DATA_SIZE_OFFSET, (uint32_t)(raw.size() - LOGO_HEADER_SIZE));
    set_long(raw, LOGO_FILE_SIZE_OFFSET, (uint32_t)raw.size());
    return raw;
}
