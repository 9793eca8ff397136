// ruvdist: the distributor's tool for the Ruv driver installation.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"

static const char USAGE[] =
    "usage: ruvdist logo IN.png [OUT.bmp] [--dither] [--background #RRGGBB]\n"
    "                    [--preview SCREEN.png] [--force]\n"
    "       ruvdist check DIST [--dos] [--config FILE] [--strict]\n"
    "       ruvdist floppy DIST OUT.img [--size 360|720|1200|1440]\n"
    "logo:   a PNG of at most 640x479 (of 640x480 the bottom row is dropped) into the logo\n"
    "        bitmap RUVLOGO.BMP (see ruvdist logo --help)\n"
    "check:  the installer on the PC model for each DOS version, from a folder or a floppy image;\n"
    "        --dos: the distribution's own INSTALL.COM on MS-DOS 4.00 and FreeDOS as well, and\n"
    "        every difference;\n"
    "        --config: this CONFIG.SYS on drive C; --strict: warnings are errors too\n"
    "floppy: the distribution folder, checked, as a floppy image (default 1440 KB), its files\n"
    "        in the order of their names\n";

int usage_error(const std::string &text) {
    std::fprintf(stderr, "ruvdist: %s\n", text.c_str());
    return 2;
}

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage_error("a command is needed: logo, check or floppy (see --help)");
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // Whatever a command did not foresee ends in one line, not an abort.
    try {
        if (command == "logo") return logo_command(args);
        if (command == "check") return check_command(args);
        if (command == "floppy") return floppy_command(args);
    } catch (const std::exception &e) {
        std::fflush(stdout);
        return usage_error(e.what());
    }
    return usage_error("unknown command '" + command + "' (see --help)");
}
