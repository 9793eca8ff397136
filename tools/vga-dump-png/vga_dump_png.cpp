// vga-dump-png: turns the screen dump of the DOS test build (INSTDUMP.COM writes C:\SCREEN.DMP
// just before it leaves graphics mode) into the PNG that install-sim --screenshot writes for
// the same screen: pixel value -> attribute palette register -> DAC entry -> RGB.
//
//   vga-dump-png SCREEN.DMP OUT.png
//
// The dump is 154384 bytes without a header: planes 0 to 3 (38400 bytes each, byte y*80 + x/8,
// bit 7 the leftmost pixel), the 16 attribute palette registers, the 256 DAC entries as 6-bit
// red, green, blue. Exit status 0 when the PNG is written, 1 when the dump cannot be read or
// has another size or the PNG cannot be written, 2 for a bad command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/cleanup.h"
#include "host/printable.h"
#include "vga_screen.h"

enum : size_t {
    PALETTE_OFFSET = 4 * VGA_PLANE_SIZE,
    DAC_OFFSET = PALETTE_OFFSET + 16,
    DUMP_SIZE = DAC_OFFSET + 256 * 3,
};

int main(int argc, char **argv) {
    clean_up_on_signals();
    if (argc != 3) {
        std::fprintf(stderr, "usage: vga-dump-png SCREEN.DMP OUT.png\n");
        return 2;
    }
    FILE *in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "vga-dump-png: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    // One byte more than a dump holds, to tell a longer file from a dump.
    auto bytes = std::make_unique<uint8_t[]>(DUMP_SIZE + 1);
    size_t size = std::fread(bytes.get(), 1, DUMP_SIZE + 1, in);
    bool read_error = std::ferror(in);
    std::fclose(in);
    if (read_error) {
        std::fprintf(stderr, "vga-dump-png: %s: read error\n", argv[1]);
        return 1;
    }
    if (size != DUMP_SIZE) {
        std::fprintf(stderr, "vga-dump-png: %s: %s%zu bytes, a screen dump has %zu\n", argv[1],
                     size > DUMP_SIZE ? "more than " : "", size > DUMP_SIZE ? DUMP_SIZE : size,
                     (size_t)DUMP_SIZE);
        return 1;
    }
    auto screen = std::make_unique<vga_screen>();
    for (int p = 0; p < 4; p++)
        std::memcpy(screen->planes[p], bytes.get() + (size_t)p * VGA_PLANE_SIZE, VGA_PLANE_SIZE);
    std::memcpy(screen->palette, bytes.get() + PALETTE_OFFSET, sizeof screen->palette);
    std::memcpy(screen->dac, bytes.get() + DAC_OFFSET, sizeof screen->dac);
    std::string problem = write_screen_png(*screen, argv[2]);
    if (!problem.empty()) {
        std::fprintf(stderr, "vga-dump-png: %s: %s\n", printable_name(argv[2]).c_str(),
                     problem.c_str());
        return 1;
    }
    return 0;
}
