// ruvdist floppy DIST OUT.img [--size KB] [--quiet]: the distribution folder checked, then written
// to a FAT12 floppy image with its files in the order of their names (the order in which the model
// lists the folder, so that a check of the folder holds for the floppy), and the image's root
// directory listed as DOS sees it.
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "command_line.h"
#include "commands.h"
#include "dist_findings.h"
#include "dist_floppy.h"
#include "floppy_writer.h"
#include "host/host_files.h"
#include "host/printable.h"
#include "platform/dos.h"

namespace {

std::string with_commas(unsigned long long n) {
    std::string digits = std::to_string(n), text;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The root directory in the manner of DOS's DIR, in directory order; names printable.
void list_image(const std::string &path, const floppy_image &image, int kilobytes) {
    std::printf("%s: %d KB floppy, volume %s; the root directory as DOS lists it:\n", path.c_str(),
                kilobytes, image.label.empty() ? "(none)" : printable_name(image.label).c_str());
    unsigned long long total = 0;
    for (const floppy_entry &e : image.root) {
        size_t dot = e.dos_name.find('.');
        std::string base = printable_name(e.dos_name.substr(0, dot));
        std::string ext =
            dot == std::string::npos ? "" : printable_name(e.dos_name.substr(dot + 1));
        std::string size = e.attrib & DOS_ATTR_DIRECTORY ? "<DIR>" : with_commas(e.size);
        std::printf("%-8s %-3s %13s %02d-%02d-%04d %2d:%02d\n", base.c_str(), ext.c_str(),
                    size.c_str(), (e.date >> 5) & 15, e.date & 31, (e.date >> 9) + 1980,
                    e.time >> 11, (e.time >> 5) & 63);
        total += e.size;
    }
    std::printf("%9zu file(s) %13s bytes\n", image.root.size(), with_commas(total).c_str());
    std::printf("%23s bytes free\n", with_commas(image.free_bytes).c_str());
}

// Why `out` may not be written: it is one of the distribution's files or lies inside its folder
// (the next floppy would ship the image, or the image would replace a file). "" when it may.
std::string output_problem(const std::string &out, const distribution &dist) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = fs::weakly_canonical(fs::absolute(out, error), error);
    if (error) return "cannot be looked at (" + error.message() + ")";
    fs::path folder = fs::weakly_canonical(dist.folder, error);
    if (error) return "cannot be looked at (" + error.message() + ")";
    std::string inside = folder.string() + "/";
    if (target == folder || target.string().rfind(inside, 0) == 0)
        return "inside the distribution folder " + dist.folder +
               "; the image goes elsewhere, or the next floppy would carry it";
    struct stat target_st;
    if (stat(out.c_str(), &target_st) != 0) return "";
    for (const dist_file &f : dist.files) {
        struct stat st;
        if (stat(f.host_path.c_str(), &st) == 0 && st.st_dev == target_st.st_dev &&
            st.st_ino == target_st.st_ino)
            return "the distribution's own " + f.dos_name + "; the image would replace it";
    }
    return "";
}

struct fixed_date {
    bool given = false;
    uint16_t date = 0, time = 0;
};

// --date YYYY-MM-DD[THH:MM[:SS]], the date (and time) that every file of the floppy gets, as
// DOS shows it; "" or the usage error.
std::string parse_date(const std::string &text, fixed_date &fixed) {
    const std::string wanted =
        "--date takes YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] from 1980 to 2107, not '" +
        printable_name(text) + "'";
    // YYYY-MM-DD, then THH:MM, then :SS: digits and separators in their places.
    const std::string form = "dddd-dd-ddTdd:dd:dd";
    size_t n = text.size();
    bool shaped = n == 10 || n == 16 || n == 19;
    for (size_t i = 0; shaped && i < n; i++)
        shaped = form[i] == 'd' ? text[i] >= '0' && text[i] <= '9' : text[i] == form[i];
    if (!shaped) return wanted;
    auto figure = [&](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
    struct tm asked = {};
    asked.tm_year = figure(0, 4) - 1900;
    asked.tm_mon = figure(5, 2) - 1;
    asked.tm_mday = figure(8, 2);
    if (n >= 16) asked.tm_hour = figure(11, 2), asked.tm_min = figure(14, 2);
    if (n == 19) asked.tm_sec = figure(17, 2);
    // Every figure in range: timegm gives them back unchanged.
    struct tm back = asked;
    time_t seconds = timegm(&back);
    if (asked.tm_year < 80 || asked.tm_year > 207 || back.tm_mon != asked.tm_mon ||
        back.tm_mday != asked.tm_mday || back.tm_hour != asked.tm_hour ||
        back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec)
        return wanted;
    fixed.given = true;
    dos_date_time(seconds, fixed.date, fixed.time, true);
    return "";
}

// SOURCE_DATE_EPOCH, the reproducible builds' setting: the seconds since 1970 (UTC) that every
// file gets, clamped to what a FAT date holds; "" or the usage error.
std::string parse_source_date(const char *text, fixed_date &fixed) {
    std::string value = text;
    if (value.empty() || value.size() > 12 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return "SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '" +
               printable_name(value) + "'";
    fixed.given = true;
    dos_date_time((time_t)std::stoll(value), fixed.date, fixed.time, true);
    return "";
}

const command_spec FLOPPY = {
    "floppy",
    "DIST OUT.img",
    "Checks the distribution folder DIST as check does and refuses it on errors, on a folder\n"
    "inside it and on files that do not fit; then writes the FAT12 floppy image OUT.img (volume\n"
    "RUVDISK, the files in the order of their names, read-only, hidden and system as the PC model\n"
    "reads them) whole or not at all, and lists its root directory as DOS does. The same files\n"
    "and date give the same image, byte for byte. OUT.img given through a symbolic link: the\n"
    "link is kept, and the file it names replaced.",
    {{"--size", "KB", "the floppy: 360, 720, 1200 or 1440 (the default)"},
     {"--strict", nullptr, "warnings refuse the distribution too"},
     {"--force", nullptr, "write it even when no DOS version installs from it (its only error)"},
     {"--date", "DATE",
      "every file's date and time on the floppy, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] as DOS "
      "shows it; without it SOURCE_DATE_EPOCH (seconds since 1970, in UTC) when set, else each "
      "file's own time"}},
    "  0  written\n"
    "  1  refused, nothing written: errors in the distribution (with --strict, warnings too), no\n"
    "     DOS version that installs from it (unless --force), files that do not fit, an output\n"
    "     inside DIST\n"
    "  2  a bad command line, a folder that is missing or cannot be read, or an output that\n"
    "     may not or cannot be written (a device, a FIFO, a full disk: the image there before\n"
    "     stays as it was)"};

} // namespace

int floppy_command(const std::vector<std::string> &args) {
    parsed_line line;
    std::string problem = parse_command_line(FLOPPY, args, line);
    if (!problem.empty()) return usage_error(problem);
    if (line.help) {
        print_help(FLOPPY, stdout);
        return 0;
    }
    int kilobytes = DEFAULT_FLOPPY_KB;
    if (line.has("--size")) {
        const std::string &value = line.options["--size"];
        kilobytes = value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos
                        ? std::atoi(value.c_str())
                        : 0;
        if (!floppy_format_of(kilobytes))
            return usage_error("--size needs " + floppy_size_list() + ", not '" +
                               printable_name(value) + "'");
    }
    // The files' dates: --date, else SOURCE_DATE_EPOCH, else each file's own modification time.
    fixed_date fixed;
    const char *source_date = std::getenv("SOURCE_DATE_EPOCH");
    problem = line.has("--date") ? parse_date(line.options["--date"], fixed)
              : source_date      ? parse_source_date(source_date, fixed)
                                 : "";
    if (!problem.empty()) return usage_error(problem);
    const std::vector<std::string> &positional = line.arguments;
    if (positional.size() != 2)
        return usage_error("floppy needs a folder and an image: " + usage_line(FLOPPY) +
                           " (see ruvdist floppy --help)");
    const std::string &folder = positional[0], &out = positional[1];
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return usage_error(printable_name(folder) +
                           ": not a folder; floppy takes the distribution's folder");
    std::string shown_out = printable_name(out);

    distribution dist;
    problem = load_distribution(folder, dist);
    if (!problem.empty()) return usage_error(printable_name(folder) + ": " + problem);
    problem = output_problem(out, dist);
    if (!problem.empty()) {
        std::fprintf(stderr, "ruvdist: %s not written: %s\n", shown_out.c_str(), problem.c_str());
        return 1;
    }

    // The same findings as check's, so that check and floppy agree on a folder.
    const floppy_format &format = *floppy_format_of(kilobytes);
    std::vector<finding> findings = check_distribution(dist);
    print_findings(findings, stderr, quiet_output);
    bool strict = line.has("--strict"), force = line.has("--force");
    if (refused(findings, strict, force)) {
        const char *why = refused(findings, false, true) ? "the distribution has errors"
                          : !force && refused(findings, false, false)
                              ? "no DOS version installs from it (--force writes it all the same)"
                              : "the distribution has warnings (--strict)";
        std::fprintf(stderr, "ruvdist: %s not written: %s\n", shown_out.c_str(), why);
        return 1;
    }
    std::vector<floppy_file> files;
    problem = floppy_files_of(dist, format, files);
    if (!problem.empty()) {
        std::fprintf(stderr, "ruvdist: %s not written: %s\n", shown_out.c_str(), problem.c_str());
        return 1;
    }
    if (fixed.given)
        for (floppy_file &f : files)
            f.date = fixed.date, f.time = fixed.time;
    // Whole or not at all: an image there before stays as it was when this one cannot be written.
    problem = write_file_whole(out, floppy_bytes(format, "RUVDISK", files));
    if (!problem.empty()) throw machine_failure(printable_name(out) + ": " + problem);
    floppy_image image;
    problem = read_floppy(out, image);
    if (!problem.empty())
        throw machine_failure(shown_out + ": written, but does not read back: " + problem);
    if (!quiet_output) list_image(shown_out, image, kilobytes);
    return 0;
}
