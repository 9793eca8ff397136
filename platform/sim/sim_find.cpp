// Find first and find next on the model: host folders listed by sim_list, matched as DOS
// matches names.
#include <cstring>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim_machine.h"

// ---- Directory search ----
// The find block's reserved bytes hold the search: the 11-character pattern, the attribute, the
// index of the next entry and the number of the searched folder in `search_dirs`.

static std::vector<std::string> search_dirs;

static int find_from(find_block *fb) {
    std::string pattern((const char *)fb->reserved, 11);
    uint8_t attrib = fb->reserved[11];
    uint16_t next = (uint16_t)(fb->reserved[12] | fb->reserved[13] << 8);
    uint16_t dir_number = (uint16_t)(fb->reserved[14] | fb->reserved[15] << 8);
    if (dir_number >= search_dirs.size()) return sim_fail(ERR_NO_MORE_FILES);
    std::vector<sim_entry> entries = sim_list(search_dirs[dir_number]);
    for (size_t i = next; i < entries.size(); i++) {
        const sim_entry &e = entries[i];
        // Plain and read-only files always qualify; hidden, system and directory entries only
        // when the search attribute asks for them.
        if (e.hidden && !(attrib & DOS_ATTR_HIDDEN)) continue;
        if (e.system && !(attrib & DOS_ATTR_SYSTEM)) continue;
        if (e.directory && !(attrib & DOS_ATTR_DIRECTORY)) continue;
        if (!dos_matches(pattern, e.dos_name)) continue;
        fb->reserved[12] = (uint8_t)((i + 1) & 0xFF);
        fb->reserved[13] = (uint8_t)((i + 1) >> 8);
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

int machine_find_first(const char *pattern, uint16_t attrib, find_block *fb) {
    if (sim_count_call("find", pattern)) return sim_fail(ERR_NO_MORE_FILES);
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
    search_dirs.push_back(dir);
    uint16_t number = (uint16_t)(search_dirs.size() - 1);
    fb->reserved[14] = (uint8_t)(number & 0xFF);
    fb->reserved[15] = (uint8_t)(number >> 8);
    return find_from(fb);
}

int machine_find_next(find_block *fb) {
    if (sim_count_call("find-next", "")) return sim_fail(ERR_NO_MORE_FILES);
    return find_from(fb);
}
