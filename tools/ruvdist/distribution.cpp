#include "distribution.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "host/fat_layout.h"
#include "host/host_files.h"
#include "installer_rules.h"
#include "platform/dos.h"
#include "sim_machine.h"

namespace fs = std::filesystem;

scratch_dir::scratch_dir(const std::string &tag) {
    std::string problem = make_scratch_folder(tag, path_);
    if (!problem.empty()) throw machine_failure(problem);
}

scratch_dir::~scratch_dir() {
    remove_tree(path_);
}

std::string read_bytes(const std::string &path) {
    std::string bytes;
    return read_regular_file(path, FLOPPY_IMAGE_LIMIT, bytes).empty() ? bytes : "";
}

const dist_file *find_file(const distribution &dist, const std::string &dos_name) {
    for (const dist_file &f : dist.files)
        if (f.dos_name == upper(dos_name)) return &f;
    return nullptr;
}

// The alias under which DOSBox shows a name that is not 8.3 (other tools make the same): the
// characters DOS allows, in upper case, the base cut to six and "~1", the last extension cut to
// three. "" when nothing of the base is left.
static std::string alias_of(const std::string &name) {
    size_t dot = name.rfind('.');
    auto kept = [](const std::string &part, size_t width) {
        std::string out;
        for (char c : upper(part))
            if (dos_name_char((uint8_t)c) && out.size() < width) out += c;
        return out;
    };
    std::string base = kept(name.substr(0, dot == 0 ? std::string::npos : dot), 6);
    std::string ext = dot == std::string::npos || dot == 0 ? "" : kept(name.substr(dot + 1), 3);
    if (base.empty()) return "";
    return base + "~1" + (ext.empty() ? "" : "." + ext);
}

// What the installer makes of a file that DOS sees under `alias`.
static std::string installer_on_alias(const std::string &alias) {
    if (driver_shaped(alias) && family_of(family_code(alias)) && full_driver_name(alias))
        return "which the installer can take for a driver of capacity " + alias.substr(4, 3) +
               ": it installs it and then fails on its companion " + companion_of(alias);
    return "a name the installer never opens";
}

static std::string not_8_3_text(const std::string &name) {
    std::string text = "not an 8.3 name (at most 8 characters, a dot, at most 3): the PC model "
                       "never sees it";
    std::string alias = alias_of(name);
    if (alias.empty()) return text + ", nor does DOS";
    return text +
           ", but DOS in a folder that DOSBox mounts, or on a floppy written by other "
           "tools, sees it as an alias such as " +
           alias + ", " + installer_on_alias(alias);
}

static const char INNER_BLANK_TEXT[] =
    "a blank inside its name: MS-DOS 4.00 and FreeDOS find and open such a file as it stands, and "
    "so does the PC model, but DOSBox finds it and cannot open it, and DOS commands cannot name it";

// Why a regular file cannot be read; "" when it can.
static std::string unreadable(const std::string &path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}

static void load_folder(const std::string &path, distribution &dist) {
    dist.folder = fs::absolute(path).lexically_normal().string();
    if (dist.folder.size() > 1 && dist.folder.back() == '/') dist.folder.pop_back();
    // Names that are one for DOS come one after the other; the first by host name is kept.
    std::vector<sim_entry> entries = sim_list(dist.folder);
    std::sort(entries.begin(), entries.end(), [](const sim_entry &a, const sim_entry &b) {
        return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host_name < b.host_name;
    });
    for (const sim_entry &e : entries) {
        dist_file f;
        f.dos_name = e.dos_name;
        f.host_path = dist.folder + "/" + e.host_name;
        f.directory = e.directory;
        f.hidden = e.hidden;
        f.system = e.system;
        f.read_only = e.read_only;
        f.size = e.size;
        std::string shown = printable_name(e.host_name);
        if (find_file(dist, f.dos_name)) {
            dist.name_findings.push_back(
                {finding_kind::error, shown,
                 "a second file named " + f.dos_name + " for DOS; DOS has one name for both"});
            continue;
        }
        dist.files.push_back(f);
        if (has_inner_blank(name11_of(f.dos_name)))
            dist.name_findings.push_back({finding_kind::error, shown, INNER_BLANK_TEXT});
        std::string why = f.directory ? "" : unreadable(f.host_path);
        if (!why.empty())
            dist.name_findings.push_back(
                {finding_kind::error, shown,
                 "cannot be read (" + why +
                     "): the model cannot open it, and no floppy can hold it"});
    }
    // The names that the model (and a floppy) cannot take as they stand, and entries that are
    // neither files nor folders.
    std::vector<finding> others;
    DIR *dir = opendir(path.c_str());
    while (dir) {
        dirent *d = readdir(dir);
        if (!d) break;
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string canonical = dos_canonical_name(name, false);
        struct stat st;
        bool there = stat((dist.folder + "/" + name).c_str(), &st) == 0;
        if (canonical.empty() || canonical != upper(name))
            others.push_back({finding_kind::error, printable_name(name), not_8_3_text(name)});
        else if (!there)
            others.push_back({finding_kind::error, printable_name(name),
                              "a link to nothing; DOS never sees it"});
        else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            others.push_back({finding_kind::error, printable_name(name),
                              std::string(S_ISFIFO(st.st_mode) ? "a FIFO" : "a device or socket") +
                                  ", not a file; DOS never sees it"});
    }
    if (dir) closedir(dir);
    std::sort(others.begin(), others.end(),
              [](const finding &a, const finding &b) { return a.file < b.file; });
    dist.name_findings.insert(dist.name_findings.end(), others.begin(), others.end());
}

static std::string read_image(const std::string &path, distribution &dist) {
    std::string problem = read_floppy(path, dist.floppy);
    if (!problem.empty()) return problem;
    dist.image = true;
    for (const floppy_entry &e : dist.floppy.root) {
        std::string shown = printable_name(e.dos_name);
        if (!e.usable()) {
            // A second entry of one name is what DOS handles; the others it could not have made.
            bool error = !e.name_problem.empty() || !e.chain_problem.empty();
            dist.name_findings.push_back(
                {error ? finding_kind::error : finding_kind::warning, shown, left_out_reason(e)});
            continue;
        }
        dist_file f;
        f.dos_name = e.dos_name;
        f.directory = e.attrib & DOS_ATTR_DIRECTORY;
        f.hidden = e.attrib & DOS_ATTR_HIDDEN;
        f.system = e.attrib & DOS_ATTR_SYSTEM;
        f.read_only = e.attrib & DOS_ATTR_READ_ONLY;
        f.size = e.size;
        dist.order.push_back(e.dos_name);
        dist.files.push_back(f);
        if (has_inner_blank(e.name11))
            dist.name_findings.push_back({finding_kind::error, shown, INNER_BLANK_TEXT});
        // A long name that is not the short one: the file was copied under a name that is not
        // 8.3, and DOS sees only the short alias that the copying program made up.
        if (!e.long_name.empty() && upper(e.long_name) != e.dos_name)
            dist.name_findings.push_back({finding_kind::error, shown,
                                          "copied as '" + printable_name(e.long_name) +
                                              "', not an 8.3 name; DOS sees only " + shown + ", " +
                                              installer_on_alias(e.dos_name)});
    }
    return "";
}

std::string read_distribution(const std::string &path, distribution &dist) {
    dist.source = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such folder or floppy image";
    if (S_ISDIR(st.st_mode)) {
        load_folder(path, dist);
        return "";
    }
    return read_image(path, dist);
}

void place_for_model(distribution &dist) {
    if (!dist.image || dist.scratch) return;
    dist.scratch = std::make_unique<scratch_dir>("ruvdist-image");
    dist.folder = dist.scratch->path();
    std::string problem = extract_floppy(dist.floppy, dist.folder);
    if (!problem.empty()) throw machine_failure(problem);
    for (dist_file &f : dist.files)
        f.host_path = dist.folder + "/" + f.dos_name;
}

uint64_t files_bytes(const distribution &dist) {
    uint64_t bytes = 0;
    for (const dist_file &f : dist.files)
        bytes += f.size;
    return bytes;
}

std::string load_distribution(const std::string &path, distribution &dist) {
    std::string problem = read_distribution(path, dist);
    if (problem.empty()) place_for_model(dist);
    return problem;
}
