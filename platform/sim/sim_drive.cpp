// Drive C and the current directory as host folders, seen through DOS's 8.3 names.
//
// Conventions of the model:
// - A host entry is visible only when its name is a valid 8.3 name; it is matched without case
//   and reported in upper case. Entries the model creates get upper-case host names.
// - Directory order is by upper-case name; in the current directory it can be given instead
//   (sim_options::dir_order, a floppy image's order).
// - A host file's DOS attributes are in its mode, as fat_layout maps them: read-only is a clear
//   owner-write bit, hidden the sticky bit (S_ISVTX), system the set-group-ID bit (S_ISGID).
// - Paths: "c:" (or "C:") is drive C; a path without a drive, or with "a:", is the current
//   directory, which is also the root of the current drive. A current directory inside drive C's
//   folder is that directory of drive C: the current drive is C, and its files are drive C's. "."
//   and ".." are followed but never out of the drive's root; any other component that is not an 8.3
//   name is refused.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "sim_machine.h"

// Letters of either case: names are matched without case. A blank may stand inside a name, as
// FreeDOS takes it (QZ5M 12A.SYS), but not at its start.
static bool valid_name_char(unsigned char c) {
    return c == ' ' || dos_name_char((uint8_t)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

std::string dos_canonical_name(const std::string &name, bool wildcards) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return "";
    // DOS cuts a longer base name or extension instead of refusing it.
    base = without_trailing_blanks(base.substr(0, 8));
    ext = without_trailing_blanks(ext.substr(0, 3));
    if (base.empty() || base[0] == ' ') return "";
    for (char c : base + ext)
        if (!valid_name_char((unsigned char)c) && !(wildcards && (c == '?' || c == '*'))) return "";
    return upper(ext.empty() ? base : base + "." + ext);
}

// The 11-character form in which DOS compares names: base and extension padded with blanks,
// a '*' turned into '?' up to the end of its part.
std::string dos_fcb_form(const std::string &canonical) {
    size_t dot = canonical.find('.');
    std::string parts[2] = {canonical.substr(0, dot),
                            dot == std::string::npos ? "" : canonical.substr(dot + 1)};
    std::string fcb;
    for (int i = 0; i < 2; i++) {
        size_t width = i == 0 ? 8 : 3;
        std::string part = parts[i];
        size_t star = part.find('*');
        if (star != std::string::npos) part = part.substr(0, star) + std::string(width, '?');
        part.resize(width, ' ');
        fcb += part.substr(0, width);
    }
    return fcb;
}

// "?" matches any character, the blank of a shorter name included.
bool dos_matches(const std::string &pattern_fcb, const std::string &name) {
    std::string fcb = dos_fcb_form(name);
    for (size_t i = 0; i < 11; i++)
        if (pattern_fcb[i] != '?' && pattern_fcb[i] != fcb[i]) return false;
    return true;
}

bool sim_read_only(const std::string &host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0 &&
           (dos_attributes_of(st.st_mode) & DOS_ATTR_READ_ONLY);
}

// Where an entry stands in the directory: its place in the given order, then by name. Each
// entry's place is looked up once, so that a root of 65,535 entries sorts in n log n.
static void sort_in_directory_order(const std::string &host_dir, std::vector<sim_entry> &entries) {
    const std::vector<std::string> &order = sim_settings().dir_order;
    bool given = !order.empty() && host_dir == sim_settings().current_dir;
    std::unordered_map<std::string, size_t> places;
    if (given)
        for (size_t i = 0; i < order.size(); i++)
            places.emplace(order[i], i);         // the first of a name counts
    std::vector<std::pair<size_t, size_t>> keys; // place, index into entries
    for (size_t i = 0; i < entries.size(); i++) {
        auto it = places.find(entries[i].dos_name);
        keys.push_back({it == places.end() ? order.size() : it->second, i});
    }
    std::sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        return entries[a.second].dos_name < entries[b.second].dos_name;
    });
    std::vector<sim_entry> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

std::vector<sim_entry> sim_list(const std::string &host_dir) {
    std::vector<sim_entry> entries;
    DIR *dir = opendir(host_dir.c_str());
    if (!dir) return entries;
    while (dirent *d = readdir(dir)) {
        std::string name = d->d_name;
        std::string canonical = dos_canonical_name(name, false);
        // Only names that are 8.3 names as they stand are visible: no cutting here.
        if (canonical.empty() || canonical != upper(name)) continue;
        struct stat st;
        if (stat((host_dir + "/" + name).c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        uint8_t attrib = dos_attributes_of(st.st_mode);
        entries.push_back({canonical, name, (bool)(attrib & DOS_ATTR_DIRECTORY),
                           (bool)(attrib & DOS_ATTR_READ_ONLY), (bool)(attrib & DOS_ATTR_HIDDEN),
                           (bool)(attrib & DOS_ATTR_SYSTEM), (uint32_t)st.st_size,
                           (long)st.st_mtime});
    }
    closedir(dir);
    sort_in_directory_order(host_dir, entries);
    return entries;
}

static const sim_entry *find_entry(const std::vector<sim_entry> &entries, const std::string &name) {
    for (const sim_entry &e : entries)
        if (e.dos_name == name) return &e;
    return nullptr;
}

static std::string real_path(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : "";
}

sim_location sim_current_location() {
    sim_location where;
    std::string c = real_path(sim_settings().drive_c);
    std::string cwd = real_path(sim_settings().current_dir);
    if (c.empty() || cwd.empty()) return where;
    if (cwd != c && cwd.rfind(c + "/", 0) != 0) return where;
    // Each folder below the root must be one that DOS sees on drive C.
    std::string rest = cwd.substr(c.size());
    std::string dos_path;
    size_t start = 1;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string name = rest.substr(start, end - start);
        std::string canonical = dos_canonical_name(name, false);
        if (canonical.empty() || canonical != upper(name)) return where;
        dos_path += (dos_path.empty() ? "" : "\\") + canonical;
        start = end + 1;
    }
    where.on_drive_c = true;
    where.dos_path = dos_path;
    return where;
}

sim_path sim_resolve(const char *dos_path) {
    sim_path result;
    std::string path = dos_path;
    std::string root = sim_settings().current_dir;
    result.on_drive_c = sim_current_location().on_drive_c;
    if (path.size() >= 2 && path[1] == ':') {
        char drive = (char)(path[0] | 0x20);
        if (drive == 'c') {
            root = sim_settings().drive_c;
            result.on_drive_c = true;
        } else if (drive != 'a') {
            result.error = DOS_ERR_PATH_NOT_FOUND; // invalid drive
            return result;
        }
        path = path.substr(2);
    }
    for (char &c : path)
        if (c == '/') c = '\\';
    if (!path.empty() && path[0] == '\\') path = path.substr(1);

    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // Walk the directories; the last component is the entry itself.
    std::vector<std::string> host_dirs; // host names below the root
    for (size_t i = 0; i < components.size(); i++) {
        const std::string &c = components[i];
        bool last = i + 1 == components.size();
        if (c == "." && !last) continue;
        if (c == ".." && !last) {
            if (host_dirs.empty()) {
                result.error = DOS_ERR_PATH_NOT_FOUND; // above the root of the drive
                return result;
            }
            host_dirs.pop_back();
            continue;
        }
        std::string dir = root;
        for (const std::string &h : host_dirs)
            dir += "/" + h;
        std::string canonical = dos_canonical_name(c, false);
        if (canonical.empty()) {
            result.error = DOS_ERR_PATH_NOT_FOUND;
            return result;
        }
        std::vector<sim_entry> entries = sim_list(dir);
        const sim_entry *e = find_entry(entries, canonical);
        if (last) {
            result.dos_name = canonical;
            result.exists = e != nullptr;
            result.hidden_or_system = e && (e->hidden || e->system);
            result.host = dir + "/" + (e ? e->host_name : canonical);
            result.in_root_of_c =
                result.on_drive_c && real_path(dir) == real_path(sim_settings().drive_c);
            return result;
        }
        if (!e || !e->directory) {
            result.error = DOS_ERR_PATH_NOT_FOUND;
            return result;
        }
        host_dirs.push_back(e->host_name);
    }
    result.error = DOS_ERR_PATH_NOT_FOUND;
    return result;
}
