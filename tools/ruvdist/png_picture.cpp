#include "png_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <unistd.h>

#include "host_paths.h"

namespace {

const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t big_endian(const uint8_t *at) {
    return (uint32_t)at[0] << 24 | (uint32_t)at[1] << 16 | (uint32_t)at[2] << 8 | at[3];
}

// The width and height that the IHDR chunk, which must come first, declares.
std::string header_size(FILE *file, uint32_t &width, uint32_t &height) {
    uint8_t head[24];
    size_t got = std::fread(head, 1, sizeof head, file);
    std::string kind = picture_kind(std::string((const char *)head, got));
    if (kind != "PNG")
        return kind.empty() ? "not a PNG file (no PNG signature)"
                            : "a " + kind +
                                  " picture, not a PNG: ruvdist logo reads PNG files "
                                  "(convert IN PNG24:OUT.png makes one)";
    if (got < sizeof head || big_endian(head + 8) != 13 ||
        std::string((char *)head + 12, 4) != "IHDR")
        return "not a PNG file that can be read (no IHDR chunk after the signature)";
    width = big_endian(head + 16);
    height = big_endian(head + 20);
    return "";
}

struct decoding {
    std::string message;
    std::vector<uint8_t> samples; // as libpng gives them: RGBA, 8 or 16 bits a sample
    std::vector<png_bytep> rows;
};

void on_error(png_structp png, png_const_charp message) {
    static_cast<decoding *>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// Holds no object that a jump out of libpng would skip: all state is in `d` and `out`.
bool decode(FILE *file, int max_width, int max_height, decoding &d, picture &out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, on_error, on_warning);
    if (!png) return d.message = "libpng cannot start", false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return d.message = "libpng cannot start", false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_user_limits(png, (png_uint_32)max_width, (png_uint_32)max_height);
    png_read_info(png, info);
    int colour = png_get_color_type(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = (int)png_get_image_width(png, info);
    out.height = (int)png_get_image_height(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    d.samples.assign(row_bytes * (size_t)out.height, 0);
    d.rows.resize((size_t)out.height);
    for (size_t y = 0; y < d.rows.size(); y++)
        d.rows[y] = d.samples.data() + y * row_bytes;
    png_read_image(png, d.rows.data());
    bool wide = png_get_bit_depth(png, info) == 16;
    png_destroy_read_struct(&png, &info, nullptr);

    size_t count = (size_t)out.width * out.height * 4;
    out.rgba.resize(count);
    for (size_t i = 0; i < count; i++) {
        uint32_t sample = wide ? (uint32_t)d.samples[2 * i] << 8 | d.samples[2 * i + 1] : 0;
        out.rgba[i] = wide ? (uint8_t)((sample * 255 + 32767) / 65535) : d.samples[i];
    }
    return true;
}

} // namespace

std::string picture_kind(const std::string &bytes) {
    auto starts = [&](const std::string &magic) {
        return bytes.compare(0, magic.size(), magic) == 0;
    };
    if (starts(std::string((const char *)PNG_SIGNATURE, sizeof PNG_SIGNATURE))) return "PNG";
    if (starts("GIF87a") || starts("GIF89a")) return "GIF";
    if (starts("\xFF\xD8\xFF")) return "JPEG";
    if (starts("BM")) return "BMP";
    return "";
}

png_outcome read_png(const std::string &path, int max_width, int max_height, picture &out,
                     std::string &problem) {
    int fd = open_regular_file(path, problem);
    if (fd < 0) return png_outcome::refused;
    FILE *file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        problem = "cannot be read";
        return png_outcome::refused;
    }
    uint32_t width = 0, height = 0;
    problem = header_size(file, width, height);
    png_outcome outcome = png_outcome::refused;
    if (problem.empty() && (width > (uint32_t)max_width || height > (uint32_t)max_height)) {
        out.width = (int)std::min<uint32_t>(width, INT32_MAX);
        out.height = (int)std::min<uint32_t>(height, INT32_MAX);
        outcome = png_outcome::too_large;
    } else if (problem.empty()) {
        std::rewind(file);
        decoding d;
        if (decode(file, max_width, max_height, d, out))
            outcome = png_outcome::read;
        else
            problem = "its pixels cannot be read (" + d.message + ")";
    }
    std::fclose(file);
    return outcome;
}
