#include "logo_findings.h"

#include <cstdlib>

#include "logo_bmp.h"
#include "png_picture.h"

namespace {

const std::string HEADER_TEXT = std::to_string(LOGO_HEADER_SIZE) + "-byte header";

std::string size_text(const logo_header &h) {
    return std::to_string(h.width) + "x" + std::to_string(h.height);
}

// A palette byte that the screen shows as meant: within a few steps of its intensity, or the
// byte that ruvdist logo writes for it.
bool shown_as_meant(uint8_t byte) {
    int level = screen_level(byte);
    return byte == level_byte(level) || std::abs(byte - level_value(level)) <= 8;
}

// Whether picture row r (the file's, from the bottom) and column x land on the screen: rows land
// on screen rows rows - r, from 1 up; those beyond the screen's 479 never show.
bool on_screen(int x, int r, int rows) {
    return x < SCREEN_WIDTH && rows - r <= SCREEN_ROWS;
}

// The palette entries that raw pixels on the screen take, and entry 0, which the rest shows.
std::vector<bool> raw_entries_on_screen(const logo_header &h, const std::string &file) {
    std::vector<bool> used(16, false);
    used[0] = true;
    int rows = installer_row_count(h), length = installer_row_length(h);
    for (int r = 0; r < rows; r++) {
        if (!on_screen(0, r, rows)) continue;
        for (int x = 0; x < length && x < SCREEN_WIDTH; x++) {
            size_t nibble = (size_t)r * length + x;
            uint8_t byte = (uint8_t)file[LOGO_HEADER_SIZE + nibble / 2];
            used[nibble % 2 ? byte & 15 : byte >> 4] = true;
        }
    }
    return used;
}

// Row r of the file counted from the top of the picture, from 1: "row 12 of 96".
std::string row_text(int r, int rows) {
    return "row " + std::to_string(rows - r) + " of " + std::to_string(rows) + " (from the top)";
}

// Where RLE4 pixel data keeps the installer from drawing the whole picture; "" when it draws it.
std::string rle4_problem(const rle4_ending &end, const logo_header &h) {
    int rows = installer_row_count(h);
    switch (end.how) {
    case rle4_ending::whole:
        return "";
    case rle4_ending::file_ends:
        return "RLE4 pixel data that ends in " + row_text(end.row, rows) +
               ", before its end of bitmap: the installer draws only what comes before (ruvdist "
               "logo writes a whole file)";
    case rle4_ending::run_past:
        return "RLE4 pixel data with a run past the end of " + row_text(end.row, rows) +
               ", rows being " + std::to_string(installer_row_length(h)) +
               " pixels: the installer stops drawing there";
    case rle4_ending::delta_past:
        return "RLE4 pixel data with a delta past the picture in " + row_text(end.row, rows) +
               ": the installer stops drawing there";
    }
    return "";
}

std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (const std::string &p : parts)
        text += (text.empty() ? "" : ", ") + p;
    return text;
}

} // namespace

std::vector<finding> check_logo(const std::string &name, const std::string &file) {
    std::vector<finding> out;
    auto error = [&](const std::string &text) { out.push_back({finding_kind::error, name, text}); };
    auto warning = [&](const std::string &text) {
        out.push_back({finding_kind::warning, name, text});
    };
    std::string kind = picture_kind(file);
    if (!kind.empty() && kind != "BMP") {
        error("a " + kind +
              " picture, not a bitmap: the installer would draw its bytes as noise (" +
              (kind == "PNG" ? "ruvdist logo makes the bitmap of it"
                             : "ruvdist logo makes the bitmap of a PNG: convert it to one first") +
              ")");
        return out;
    }
    logo_header h;
    if (!read_logo_header(file, h)) {
        error(std::to_string(file.size()) + " bytes, shorter than the " + HEADER_TEXT +
              "; the installer shows no logo");
        return out;
    }
    std::vector<std::string> layout;
    if (h.signature != "BM") layout.push_back("no BM signature");
    if (h.info_size != 40)
        layout.push_back("an information header of " + std::to_string(h.info_size) +
                         " bytes (not 40)");
    if (h.bits != 4) layout.push_back(std::to_string(h.bits) + " bits a pixel (not 4)");
    // Compression 2 with other than 4 bits a pixel is said by the bits.
    if (h.compression != 0 && h.compression != LOGO_COMPRESSION_RLE4)
        layout.push_back("compression " + std::to_string(h.compression) +
                         " (not 0, raw, or 2, RLE4)");
    if (h.data_offset != LOGO_HEADER_SIZE)
        layout.push_back("pixel data at offset " + std::to_string(h.data_offset) + " (not " +
                         std::to_string(LOGO_HEADER_SIZE) + ")");
    if (!layout.empty()) {
        error(joined(layout) + ": the installer reads 4-bit pixels right after a " + HEADER_TEXT +
              " (ruvdist logo makes such a file)");
        return out;
    }
    int rows = installer_row_count(h), length = installer_row_length(h);
    if (rows <= 0 || length <= 0) {
        error(size_text(h) + ": the installer draws nothing (width and height must be positive, "
                             "rows from the bottom up)");
        return out;
    }
    std::vector<bool> used(16, false);
    used[0] = true;
    if (h.rle4) {
        rle4_ending end = follow_rle4(h, file, [&](int x, int r, uint8_t entry) {
            if (on_screen(x, r, rows)) used[entry] = true;
        });
        std::string problem = rle4_problem(end, h);
        if (!problem.empty()) {
            error(problem);
            return out;
        }
    } else {
        size_t needed = (size_t)length / 2 * rows, present = file.size() - LOGO_HEADER_SIZE;
        if (present < needed) {
            error(std::to_string(present) + " bytes of pixel data, but the installer reads " +
                  std::to_string(needed) + " for " + size_text(h));
            return out;
        }
        // RLE4 rows have no padding; raw rows have none either, where a standard BMP has.
        if (h.width % 8 != 0 && h.width % 8 != 7)
            warning("width " + std::to_string(h.width) +
                    ": the installer reads the rows without the standard padding, so it or other "
                    "programs show them shifted (use a width that is a multiple of 8)");
        used = raw_entries_on_screen(h, file);
    }
    if (h.width > SCREEN_WIDTH || h.height > SCREEN_ROWS)
        warning(size_text(h) + " is larger than the screen shows (640x479); the rest is cut off");
    for (int i = 0; i < 16; i++) {
        const rgb &bytes = h.palette[i];
        if (!used[i] ||
            (shown_as_meant(bytes.r) && shown_as_meant(bytes.g) && shown_as_meant(bytes.b)))
            continue;
        warning("palette entry " + std::to_string(i) + ", bytes " + byte_text(bytes) +
                ", shows on the screen as " + byte_text(shown_colour(bytes)));
    }
    return out;
}
