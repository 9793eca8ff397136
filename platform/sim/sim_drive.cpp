// DOS's names and paths on the model's drives (their stores: sim_store.h).
//
// - Names are matched as DOS matches them, by the 11 bytes of an entry; entries that DOS writes
//   get upper-case names.
// - Paths: "c:" (or "C:") is drive C; a path without a drive, or with "a:", is the current
//   directory, which is also the root of the current drive. A current directory inside drive C's
//   folder is that directory of drive C: the current drive is C, and its files are drive C's. "."
//   and ".." are taken as DOS takes them, by the path's text, but never out of the drive's root;
//   any other component that is not an 8.3 name is refused. A folder of an image whose entry
//   names cluster 0 is the root, as DOS follows it.
#include <climits>
#include <cstdlib>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "sim_store.h"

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

// "?" matches any byte, the blank of a shorter name included.
bool dos_matches(const std::string &pattern_fcb, const std::string &name11) {
    for (size_t i = 0; i < 11; i++)
        if (pattern_fcb[i] != '?' && pattern_fcb[i] != name11[i]) return false;
    return true;
}

// The first entry of that name; a volume label is no file or folder.
static const sim_entry *find_entry(const std::vector<sim_entry> &entries, const std::string &name) {
    std::string name11 = name11_of(name);
    for (const sim_entry &e : entries)
        if (e.name11 == name11 && !(e.attrib & ATTR_VOLUME)) return &e;
    return nullptr;
}

static std::string real_path(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : "";
}

sim_location sim_current_location() {
    sim_location where;
    if (sim_settings().drive_c.empty()) return where; // an image is never the working directory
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
    const sim_options &settings = sim_settings();
    sim_location here = sim_current_location();
    result.on_drive_c = here.on_drive_c;
    result.store = here.on_drive_c ? &drive_c_store() : &drive_a_store();
    sim_dir dir; // the current directory
    dir.host = settings.current_dir;
    dir.root = !here.on_drive_c || here.dos_path.empty();
    if (path.size() >= 2 && path[1] == ':') {
        char drive = (char)(path[0] | 0x20);
        if (drive == 'c') {
            result.store = &drive_c_store();
            result.on_drive_c = true;
            dir = sim_dir();
            dir.host = settings.drive_c;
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
    std::vector<sim_dir> walked; // the directories above `dir`, for ".."
    for (size_t i = 0; i < components.size(); i++) {
        const std::string &c = components[i];
        bool last = i + 1 == components.size();
        if (c == "." && !last) continue;
        if (c == ".." && !last) {
            if (walked.empty()) {
                result.error = DOS_ERR_PATH_NOT_FOUND; // above the root of the drive
                return result;
            }
            dir = walked.back();
            walked.pop_back();
            continue;
        }
        std::string canonical = dos_canonical_name(c, false);
        if (canonical.empty()) {
            result.error = DOS_ERR_PATH_NOT_FOUND;
            return result;
        }
        std::vector<sim_entry> entries = result.store->list(dir);
        const sim_entry *e = find_entry(entries, canonical);
        if (last) {
            result.dir = dir;
            result.dos_name = canonical;
            result.exists = e != nullptr;
            if (e) result.entry = *e;
            result.hidden_or_system = e && (e->hidden || e->system);
            result.host = dir.host + "/" + (e ? e->host_name : canonical);
            result.in_root_of_c =
                result.on_drive_c && dir.root &&
                (!settings.c_image.empty() || real_path(dir.host) == real_path(settings.drive_c));
            return result;
        }
        if (!e || !e->directory) {
            result.error = DOS_ERR_PATH_NOT_FOUND;
            return result;
        }
        walked.push_back(dir);
        dir = result.store->child(dir, *e);
    }
    result.error = DOS_ERR_PATH_NOT_FOUND;
    return result;
}
