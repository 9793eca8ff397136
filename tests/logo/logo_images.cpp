#include "logo_images.h"

#include <cstring>
#include <png.h>
#include <stdexcept>

#include "harness.h"

rgb_image read_png(const std::string &path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read the PNG " + path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    rgb_image out;
    out.width = (int)image.width;
    out.height = (int)image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot decode the PNG " + path + ": " + message);
    }
    return out;
}

std::string image_difference(const rgb_image &got, const rgb_image &want) {
    if (got.width != want.width || got.height != want.height)
        return std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
               std::to_string(want.width) + "x" + std::to_string(want.height) + "\n";
    std::string report;
    long differing = 0;
    for (int y = 0; y < got.height; y++) {
        for (int x = 0; x < got.width; x++) {
            const uint8_t *a = &got.rgb[((size_t)y * got.width + x) * 3];
            const uint8_t *b = &want.rgb[((size_t)y * want.width + x) * 3];
            if (std::memcmp(a, b, 3) == 0) continue;
            if (++differing <= 8) {
                char line[120];
                std::snprintf(line, sizeof line,
                              "pixel (%d, %d): %02X%02X%02X, want %02X%02X%02X\n", x, y, a[0], a[1],
                              a[2], b[0], b[1], b[2]);
                report += line;
            }
        }
    }
    if (differing) report += std::to_string(differing) + " pixels differ\n";
    return report;
}

std::string screen_dump_bytes(const vga_screen &screen) {
    std::string bytes;
    for (int p = 0; p < 4; p++)
        bytes.append((const char *)screen.planes[p], VGA_PLANE_SIZE);
    bytes.append((const char *)screen.palette, 16);
    bytes.append((const char *)screen.dac, 768);
    return bytes;
}

std::unique_ptr<vga_screen> parse_screen_dump(const std::string &bytes) {
    if (bytes.size() != DUMP_SIZE)
        throw std::runtime_error("a screen dump has " + std::to_string(DUMP_SIZE) + " bytes, not " +
                                 std::to_string(bytes.size()));
    auto screen = std::make_unique<vga_screen>();
    for (int p = 0; p < 4; p++)
        std::memcpy(screen->planes[p], bytes.data() + (size_t)p * VGA_PLANE_SIZE, VGA_PLANE_SIZE);
    std::memcpy(screen->palette, bytes.data() + DUMP_PALETTE_OFFSET, 16);
    std::memcpy(screen->dac, bytes.data() + DUMP_DAC_OFFSET, 768);
    return screen;
}

std::string vga_dump_png_program() {
    return VGA_DUMP_PNG;
}
std::string convert_program() {
    return IMAGEMAGICK_CONVERT;
}

void make_distribution(const std::string &folder, const std::string *logo) {
    make_dir(folder);
    std::string sample = build_dir() + "/dist";
    for (const std::string &name : list_dir(sample))
        if (name != "RUVLOGO.BMP") copy_file(sample + "/" + name, folder + "/" + name);
    copy_file(build_dir() + "/INSTDUMP.COM", folder + "/INSTDUMP.COM");
    if (logo) write_file(folder + "/RUVLOGO.BMP", *logo);
}
