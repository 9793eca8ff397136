// Find first and find next on the model: host folders listed by sim_list, matched as DOS
// matches names.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim_machine.h"

// ---- Directory search ----
// The find block's reserved bytes hold the search: the 11-character pattern, the attribute, the
// index of the next entry (bytes 12, 13, 16 and 17) and the number of the search in `searches`. A
// search walks the folder as find first listed it, so that each find next takes one step, not a
// listing of the whole folder (a root of 65,535 entries is walked in linear time).

static std::vector<std::vector<sim_entry>> searches;

// "." and ".." are stored as they stand, padded with blanks; other names in the FCB form.
static bool matches(const std::string &pattern_fcb, const std::string &name) {
    if (name != "." && name != "..") return dos_matches(pattern_fcb, name);
    std::string stored = name + std::string(11 - name.size(), ' ');
    for (size_t i = 0; i < 11; i++)
        if (pattern_fcb[i] != '?' && pattern_fcb[i] != stored[i]) return false;
    return true;
}

static int find_from(find_block *fb) {
    std::string pattern((const char *)fb->reserved, 11);
    uint8_t attrib = fb->reserved[11];
    // The next entry's index, in four bytes: a host folder may hold more than 65535 entries.
    uint32_t next = (uint32_t)fb->reserved[12] | (uint32_t)fb->reserved[13] << 8 |
                    (uint32_t)fb->reserved[16] << 16 | (uint32_t)fb->reserved[17] << 24;
    uint16_t number = (uint16_t)(fb->reserved[14] | fb->reserved[15] << 8);
    if (number >= searches.size()) return sim_fail(ERR_NO_MORE_FILES);
    const std::vector<sim_entry> &entries = searches[number];
    for (size_t i = next; i < entries.size(); i++) {
        const sim_entry &e = entries[i];
        // Plain and read-only files always qualify; hidden, system and directory entries only
        // when the search attribute asks for them.
        if (e.hidden && !(attrib & DOS_ATTR_HIDDEN)) continue;
        if (e.system && !(attrib & DOS_ATTR_SYSTEM)) continue;
        if (e.directory && !(attrib & DOS_ATTR_DIRECTORY)) continue;
        if (!matches(pattern, e.dos_name)) continue;
        fb->reserved[12] = (uint8_t)(i + 1);
        fb->reserved[13] = (uint8_t)((i + 1) >> 8);
        fb->reserved[16] = (uint8_t)((i + 1) >> 16);
        fb->reserved[17] = (uint8_t)((i + 1) >> 24);
        fb->attrib = (uint8_t)((e.directory ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE) |
                               (e.read_only ? DOS_ATTR_READ_ONLY : 0) |
                               (e.hidden ? DOS_ATTR_HIDDEN : 0) | (e.system ? DOS_ATTR_SYSTEM : 0));
        uint16_t date, time;
        dos_date_time((time_t)e.mtime, date, time);
        fb->date = date;
        fb->time = time;
        fb->size = e.size;
        std::memset(fb->name, 0, sizeof fb->name);
        std::memcpy(fb->name, e.dos_name.c_str(), e.dos_name.size());
        return 0;
    }
    return sim_fail(ERR_NO_MORE_FILES);
}

// A subdirectory's first two entries are "." and "..", as DOS lists them; a drive's root has none.
// They match only what matches their 11 stored bytes (*.*, ????????.???).
static void add_dot_entries(const std::string &dir, std::vector<sim_entry> &entries) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return;
    for (const char *dots : {"..", "."})
        entries.insert(entries.begin(),
                       {dots, dots, true, false, false, false, 0, (long)st.st_mtime});
}

static bool same_folder(const std::string &a, const std::string &b) {
    char ra[PATH_MAX], rb[PATH_MAX];
    return realpath(a.c_str(), ra) && realpath(b.c_str(), rb) && std::strcmp(ra, rb) == 0;
}

// The root of drive C, and the current directory when it is the root of drive A.
static bool is_drive_root(const std::string &dir) {
    if (same_folder(dir, sim_settings().drive_c)) return true;
    return !sim_current_location().on_drive_c && same_folder(dir, sim_settings().current_dir);
}

// A failed search is a critical error in reading the directory, as DOS reports one: never "no
// such file".
int machine_find_first(const char *pattern, uint16_t attrib, find_block *fb) {
    if (sim_count_call("find", pattern)) return sim_fail(ERR_READ_FAULT);
    std::string path = pattern;
    size_t cut = path.find_last_of("\\:/");
    std::string dir_part = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    std::string name_part = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string canonical = dos_canonical_name(name_part, true);
    if (canonical.empty()) return sim_fail(ERR_NO_MORE_FILES);
    // The folder: resolve a stand-in entry inside it.
    sim_path probe = sim_resolve((dir_part + "X").c_str());
    if (probe.error) return sim_fail(DOS_ERR_PATH_NOT_FOUND);
    std::string dir = probe.host.substr(0, probe.host.size() - 2);
    std::memset(fb, 0, sizeof *fb);
    std::memcpy(fb->reserved, dos_fcb_form(canonical).c_str(), 11);
    fb->reserved[11] = (uint8_t)attrib;
    searches.push_back(sim_list(dir));
    if (!is_drive_root(dir)) add_dot_entries(dir, searches.back());
    uint16_t number = (uint16_t)(searches.size() - 1);
    fb->reserved[14] = (uint8_t)(number & 0xFF);
    fb->reserved[15] = (uint8_t)(number >> 8);
    return find_from(fb);
}

int machine_find_next(find_block *fb) {
    if (sim_count_call("find-next", "")) return sim_fail(ERR_READ_FAULT);
    return find_from(fb);
}
