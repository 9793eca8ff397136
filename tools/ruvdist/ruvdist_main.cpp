// ruvdist: the distributor's tool for the Ruv driver installation.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "command_line.h"
#include "host/cleanup.h"
#include "host/known_installers.h"
#include "host/printable.h"

static const char USAGE[] =
    "usage: ruvdist [--quiet] COMMAND [ARGUMENTS] (ruvdist COMMAND --help for each)\n"
    "       ruvdist --help | --version\n"
    "commands:\n"
    "  logo IN.png [OUT.bmp]  a picture into the logo bitmap RUVLOGO.BMP (ruvdist logo --help)\n"
    "  check DIST             the installer on the PC model for each DOS version, from a folder\n"
    "                         or a floppy image, and what is wrong with the distribution\n"
    "  floppy DIST OUT.img    the distribution folder, checked, as a floppy image\n"
    "options:\n"
    "  --quiet, -q            only warnings and errors\n"
    "  --version              the version, and the INSTALL.COM that check models\n"
    "  --help, -h             this help\n"
    "exit status: 0 done; 1 refused, or errors found; 2 a bad command line, an input that is\n"
    "missing or cannot be read, or a failure of the machine (a scratch folder, an output, a child\n"
    "process)\n";

int usage_error(const std::string &text) {
    std::fprintf(stderr, "ruvdist: %s\n", text.c_str());
    return 2;
}

static int run_command(const std::string &command, const std::vector<std::string> &args) {
    if (command == "logo") return logo_command(args);
    if (command == "check") return check_command(args);
    if (command == "floppy") return floppy_command(args);
    return usage_error("unknown command '" + printable_name(command) + "' (see --help)");
}

int main(int argc, char **argv) {
    clean_up_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The options before the command.
    while (!args.empty() && (args[0] == "--quiet" || args[0] == "-q")) {
        quiet_output = true;
        args.erase(args.begin());
    }
    if (args.empty()) return usage_error("a command is needed: logo, check or floppy (see --help)");
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "help" && args.size() == 1) return run_command(args[0], {"--help"});
    if (command == "help" && args.size() > 1)
        return usage_error("help takes one command: ruvdist help COMMAND");
    if (command == "--help" || command == "-h" || command == "help" || command == "--version") {
        if (!args.empty())
            return usage_error(command + " takes no other argument: '" + printable_name(args[0]) +
                               "' (see ruvdist --help)");
        std::fputs(command == "--version" ? version_text("ruvdist").c_str() : USAGE, stdout);
        return 0;
    }
    if (!command.empty() && command[0] == '-')
        return usage_error("unknown option '" + printable_name(command) + "' (see ruvdist --help)");
    // Whatever a command did not foresee ends in one line, not an abort; a failure of the
    // machine (a scratch folder, an output, a child) says what failed where.
    try {
        return run_command(command, args);
    } catch (const std::exception &e) {
        std::fflush(stdout);
        return usage_error(e.what());
    }
}
