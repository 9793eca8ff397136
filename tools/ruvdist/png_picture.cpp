#include "png_picture.h"

#include <png.h>

std::string read_png(const std::string &path, picture &out) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::string("not a PNG file that libpng can read (") + image.message + ")";
    // Colour values as they stand in the file: no gamma conversion.
    image.format = PNG_FORMAT_RGBA;
    out.width = (int)image.width;
    out.height = (int)image.height;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return "its pixels cannot be read (" + message + ")";
    }
    return "";
}
