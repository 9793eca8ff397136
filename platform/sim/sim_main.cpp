// install-sim: the installer on the model of a DOS PC. Everything the model adds is on this
// command line; the installer itself reads no argument and no environment variable.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "host/cleanup.h"
#include "host/host_files.h"
#include "host/known_installers.h"
#include "host/printable.h"
#include "sim_dist.h"
#include "sim_machine.h"

extern "C" void program_entry();

static const char USAGE[] =
    "usage: install-sim --drive-c DIR|--c-image FILE [--record-writes LOG]\n"
    "                   [--dos-version MAJOR.MINOR] [--screenshot FILE.png]\n"
    "                   [--fail-call N] [--write-fault HOW] [--trace-calls] [--disk-free BYTES]\n"
    "                   [--cluster-size BYTES] [--root-entries N] [--write-protect]\n"
    "                   [--dist DIR|IMAGE]\n"
    "       install-sim --help | --version\n"
    "Runs the installer on the model of a DOS PC with the distribution (default: the working\n"
    "directory) as its current directory; a floppy image (any file that is not a folder,\n"
    "whatever its name) is seen in its directory order.\n"
    "  --drive-c DIR          the host folder that is drive C\n"
    "  --c-image FILE         drive C is this disk image (a master boot record and a FAT16\n"
    "                         partition, as tools/dos-run --keep-c writes it), changed in\n"
    "                         place as MS-DOS 4.00 writes its sectors\n"
    "  --record-writes LOG    every sector write to the image goes, in order, into LOG (the\n"
    "                         write log of tools/dos-run --record-writes)\n"
    "  --dos-version M.m      what DOS function 30h reports (default 5.0)\n"
    "  --screenshot FILE.png  the screen as it stood when graphics mode was left\n"
    "  --fail-call N          the Nth DOS call of the run fails as DOS fails it\n"
    "  --write-fault HOW      how the call of --fail-call goes when it is a write: disk-fills\n"
    "                         (half of it fits, and the count says so; the default), nothing\n"
    "                         (a write fault, nothing written) or part (a write fault after\n"
    "                         half of it)\n"
    "  --trace-calls          one line per DOS call on standard error\n"
    "  --disk-free BYTES      drive C has this many bytes free, in whole clusters (on an\n"
    "                         image the clusters above are marked bad)\n"
    "  --cluster-size BYTES   drive C's cluster, a power of two from 512 to 65536 (2048)\n"
    "  --root-entries N       drive C's root directory holds N entries, its volume label's\n"
    "                         among them (default 512, as a FAT16 hard disk's); an image\n"
    "                         has its own cluster and root directory\n"
    "  --write-protect        drive C is write-protected: every call that would write to it\n"
    "                         fails as DOS fails it when the critical-error handler answers\n"
    "                         \"fail\"\n"
    "  --dist DIR|IMAGE       the distribution: a folder or a floppy image\n"
    "  --version              the version, and the INSTALL.COM that the model runs\n"
    "  --help, -h             this help\n"
    "exit status: the installer's (0 installed, 1 a failure); 2 a bad command line, a\n"
    "distribution that cannot be read, or a failure of the machine (a scratch folder, the\n"
    "screenshot that cannot be written; the one there before stays as it was)\n";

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
                  printable_name(text) + "'");
    return value;
}

// A version number part: 1 to 3 decimal digits, 0 to 255.
static bool parse_version_part(const std::string &text, uint8_t *value) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned number = (unsigned)std::stoul(text);
    if (number > 255) return false;
    *value = (uint8_t)number;
    return true;
}

static void parse_version(const char *text, sim_options &options) {
    std::string version = text;
    size_t dot = version.find('.');
    bool ok = dot != std::string::npos &&
              parse_version_part(version.substr(0, dot), &options.dos_major) &&
              parse_version_part(version.substr(dot + 1), &options.dos_minor);
    if (!ok)
        bad_usage("--dos-version needs MAJOR.MINOR, each 0 to 255, not '" + printable_name(text) +
                  "'");
}

// The screenshot is written when the run ends: its folder must be there before the run begins.
static void check_screenshot(const std::string &path) {
    if (path.empty()) bad_usage("--screenshot needs a file name");
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    if (slash + 1 == path.size() || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        bad_usage("--screenshot " + printable_name(path) + ": a folder, not a file name");
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        bad_usage("--screenshot " + printable_name(path) + ": no folder " + printable_name(folder));
}

// The screenshot goes beside the distribution, never into its folder: there it would replace one
// of its files (the logo the run has just shown) or ship with the next floppy.
static void check_screenshot_outside(const sim_options &options) {
    const std::string &path = options.screenshot;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char shot_folder[PATH_MAX], dist[PATH_MAX];
    std::string dist_dir = options.current_dir.empty() ? "." : options.current_dir;
    if (!realpath(folder.c_str(), shot_folder) || !realpath(dist_dir.c_str(), dist)) return;
    std::string inside = std::string(shot_folder) + "/", of = std::string(dist) + "/";
    if (inside.rfind(of, 0) == 0)
        bad_usage("--screenshot " + printable_name(path) + ": inside the distribution folder " +
                  printable_name(dist) + "; the screenshot goes elsewhere");
}

static sim_options parse_options(int argc, char **argv) {
    sim_options options;
    bool layout_given = false; // --cluster-size or --root-entries
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (option == "--version") {
            std::fputs(version_text("install-sim").c_str(), stdout);
            std::exit(0);
        }
        if (option == "--trace-calls") {
            options.trace_calls = true;
            continue;
        }
        if (option == "--write-protect") {
            options.write_protect = true;
            continue;
        }
        if (option != "--drive-c" && option != "--dos-version" && option != "--screenshot" &&
            option != "--fail-call" && option != "--disk-free" && option != "--cluster-size" &&
            option != "--root-entries" && option != "--dist" && option != "--write-fault" &&
            option != "--c-image" && option != "--record-writes")
            bad_usage("unknown option '" + printable_name(option) + "' (see --help)");
        if (i + 1 >= argc) bad_usage(option + " needs a value");
        const char *value = argv[++i];
        if (option == "--drive-c")
            options.drive_c = value;
        else if (option == "--c-image")
            options.c_image = value;
        else if (option == "--record-writes")
            options.record_writes = value;
        else if (option == "--dos-version")
            parse_version(value, options);
        else if (option == "--screenshot") {
            options.screenshot = value;
            check_screenshot(options.screenshot);
        } else if (option == "--cluster-size") {
            long long size = parse_number(option, value, 512);
            if (size > 65536 || (size & (size - 1)))
                bad_usage("--cluster-size needs a power of two from 512 to 65536, not '" +
                          printable_name(value) + "'");
            options.cluster_size = (uint32_t)size;
            layout_given = true;
        } else if (option == "--root-entries") {
            long long entries = parse_number(option, value, 1);
            if (entries > 65535)
                bad_usage("--root-entries needs a whole number from 1 to 65535, not '" +
                          printable_name(value) + "'");
            options.root_entries = (uint32_t)entries;
            layout_given = true;
        } else if (option == "--dist") {
            options.dist_given = true;
            std::vector<std::string> notes;
            std::string problem = sim_use_distribution(value, options, notes);
            std::string shown = printable_name(value);
            if (!problem.empty()) bad_usage("--dist " + shown + ": " + problem);
            for (const std::string &note : notes)
                std::fprintf(stderr, "install-sim: --dist %s: %s\n", shown.c_str(), note.c_str());
        } else if (option == "--write-fault") {
            std::string how = value;
            if (how == "disk-fills")
                options.write_fault = sim_options::DISK_FILLS;
            else if (how == "nothing")
                options.write_fault = sim_options::NOTHING;
            else if (how == "part")
                options.write_fault = sim_options::PART;
            else
                bad_usage("--write-fault needs disk-fills, nothing or part, not '" +
                          printable_name(how) + "'");
        } else if (option == "--fail-call")
            options.fail_call = (long)parse_number(option, value, 1);
        else
            options.disk_free = parse_number(option, value, 0);
    }
    if (options.drive_c.empty() && options.c_image.empty())
        bad_usage("--drive-c DIR or --c-image FILE is required (the folder or disk image that is "
                  "drive C)");
    if (!options.drive_c.empty() && !options.c_image.empty())
        bad_usage("--drive-c and --c-image exclude each other: drive C is one or the other");
    if (!options.record_writes.empty() && options.c_image.empty())
        bad_usage("--record-writes needs --c-image: a host folder has no sectors");
    if (layout_given && !options.c_image.empty())
        bad_usage("--cluster-size and --root-entries are a host folder's: the image has its own");
    struct stat st;
    if (!options.drive_c.empty() &&
        (stat(options.drive_c.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        bad_usage("--drive-c " + printable_name(options.drive_c) + ": not a folder");
    if (!options.screenshot.empty()) check_screenshot_outside(options);
    return options;
}

// A preview is of install-sim's own installer, whatever INSTALL.COM the distribution holds: say so
// when it holds another, or none.
static void note_other_installer(const sim_options &options) {
    std::string problem = "none in the distribution";
    for (const sim_entry &e : sim_list(options.current_dir)) {
        if (e.dos_name != "INSTALL.COM" || e.directory) continue;
        std::string bytes;
        // A COM program fits one 64 KB segment.
        problem = read_regular_file(options.current_dir + "/" + e.host_name, 65536, bytes);
        if (problem.empty()) problem = installer_identity_problem(bytes);
        break;
    }
    if (!problem.empty())
        std::fprintf(stderr,
                     "install-sim: INSTALL.COM: %s; this preview runs install-sim's own "
                     "installer\n",
                     problem.c_str());
}

int main(int argc, char **argv) {
    clean_up_on_signals();
    sim_options options = parse_options(argc, argv);
    if (options.dist_given) note_other_installer(options);
    std::string problem = sim_configure(options);
    if (!problem.empty())
        bad_usage("--c-image " + printable_name(options.c_image) + ": " + problem);
    program_entry();
    return 1; // not reached: the installer ends the process itself
}
