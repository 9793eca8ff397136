// install-sim: the installer on the model of a DOS PC. Everything the model adds is on this
// command line; the installer itself reads no argument and no environment variable.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "sim_machine.h"

extern "C" void program_entry();

static const char USAGE[] =
    "usage: install-sim --drive-c DIR [--dos-version MAJOR.MINOR] [--screenshot FILE.png]\n"
    "                   [--fail-call N] [--trace-calls] [--disk-free BYTES]\n"
    "Runs the installer with the working directory as its current directory.\n";

[[noreturn]] static void bad_usage(const std::string &message) {
    std::fprintf(stderr, "install-sim: %s\n", message.c_str());
    std::exit(2);
}

static long long parse_number(const std::string &option, const char *text, long long low) {
    errno = 0;
    char *end;
    long long value = std::strtoll(text, &end, 10);
    if (errno || end == text || *end || value < low)
        bad_usage(option + " needs a whole number of at least " + std::to_string(low) + ", not '" +
                  text + "'");
    return value;
}

static void parse_version(const char *text, sim_options &options) {
    unsigned major, minor;
    char dot, extra;
    int n = std::sscanf(text, "%u%c%u%c", &major, &dot, &minor, &extra);
    bool digits_only = std::strspn(text, "0123456789.") == std::strlen(text);
    if (n != 3 || dot != '.' || !digits_only || major > 255 || minor > 255)
        bad_usage(std::string("--dos-version needs MAJOR.MINOR, each 0 to 255, not '") + text +
                  "'");
    options.dos_major = (uint8_t)major;
    options.dos_minor = (uint8_t)minor;
}

static sim_options parse_options(int argc, char **argv) {
    sim_options options;
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--help") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (option == "--trace-calls") {
            options.trace_calls = true;
            continue;
        }
        if (option != "--drive-c" && option != "--dos-version" && option != "--screenshot" &&
            option != "--fail-call" && option != "--disk-free")
            bad_usage("unknown option '" + option + "' (see --help)");
        if (i + 1 >= argc) bad_usage(option + " needs a value");
        const char *value = argv[++i];
        if (option == "--drive-c")
            options.drive_c = value;
        else if (option == "--dos-version")
            parse_version(value, options);
        else if (option == "--screenshot")
            options.screenshot = value;
        else if (option == "--fail-call")
            options.fail_call = (long)parse_number(option, value, 1);
        else
            options.disk_free = parse_number(option, value, 0);
    }
    if (options.drive_c.empty())
        bad_usage("--drive-c DIR is required (the folder that is drive C)");
    struct stat st;
    if (stat(options.drive_c.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        bad_usage("--drive-c " + options.drive_c + ": not a folder");
    return options;
}

int main(int argc, char **argv) {
    sim_configure(parse_options(argc, argv));
    program_entry();
    return 1; // not reached: the installer ends the process itself
}
