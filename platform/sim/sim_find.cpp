// Find first and find next on the model: a directory of a drive's store, walked in its order and
// matched as DOS matches names and attributes.
#include <cstring>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "sim_store.h"

// ---- Directory search ----
// The find block's reserved bytes hold the search: the 11-character pattern, the attribute, the
// index of the next entry (bytes 12, 13, 16 and 17) and the number of the search in `searches`. A
// search walks the directory as find first listed it, so that each find next takes one step, not
// a listing of the whole directory (a root of 65,535 entries is walked in linear time).

static std::vector<std::vector<sim_entry>> searches;

// DOS's rule: an entry is found when it has no hidden, system, directory or volume bit that the
// search does not ask for; a search for the volume label alone (08h) finds only labels.
static bool attributes_match(uint8_t found, uint8_t search) {
    enum : uint8_t {
        IMPORTANT = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY | ATTR_VOLUME
    };
    if (search == ATTR_VOLUME) return found & ATTR_VOLUME;
    return (found & (uint8_t)~search & IMPORTANT) == 0;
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
        if (!attributes_match(e.attrib, attrib) || !dos_matches(pattern, e.name11)) continue;
        fb->reserved[12] = (uint8_t)(i + 1);
        fb->reserved[13] = (uint8_t)((i + 1) >> 8);
        fb->reserved[16] = (uint8_t)((i + 1) >> 16);
        fb->reserved[17] = (uint8_t)((i + 1) >> 24);
        fb->attrib = e.attrib;
        fb->date = e.date;
        fb->time = e.time;
        fb->size = e.size;
        // DOS reports the name as the entry holds it: base and extension without their padding.
        std::string name = dos_name_of(e.name11);
        std::memset(fb->name, 0, sizeof fb->name);
        std::memcpy(fb->name, name.c_str(), std::min(name.size(), sizeof fb->name - 1));
        return 0;
    }
    return sim_fail(ERR_NO_MORE_FILES);
}

// A failed search is a critical error in reading the directory, as DOS reports one: never "no
// such file".
int machine_find_first(const char *pattern, uint16_t attrib, find_block *fb) {
    if (sim_count_call("find", pattern)) return sim_fail(ERR_READ_FAULT);
    std::string path = pattern;
    size_t cut = path.find_last_of("\\:/");
    // DOS takes a last "." or ".." by the path's text: C:\RUV\. is the entry RUV of C:\.
    for (int dots = 0; cut != std::string::npos && path[cut] != ':';) {
        std::string last = path.substr(cut + 1);
        if (last == ".")
            dots += 0;
        else if (last == "..")
            dots += 1;
        else if (dots > 0)
            dots--;
        else
            break;
        path = path.substr(0, cut);
        cut = path.find_last_of("\\:/");
    }
    std::string dir_part = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    std::string name_part = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string canonical = dos_canonical_name(name_part, true);
    if (canonical.empty()) return sim_fail(ERR_NO_MORE_FILES);
    // The directory: resolve a stand-in entry inside it.
    sim_path probe = sim_resolve((dir_part + "X").c_str());
    if (probe.error) return sim_fail(DOS_ERR_PATH_NOT_FOUND);
    std::memset(fb, 0, sizeof *fb);
    std::memcpy(fb->reserved, dos_fcb_form(canonical).c_str(), 11);
    fb->reserved[11] = (uint8_t)attrib;
    searches.push_back(probe.store->list(probe.dir));
    uint16_t number = (uint16_t)(searches.size() - 1);
    fb->reserved[14] = (uint8_t)(number & 0xFF);
    fb->reserved[15] = (uint8_t)(number >> 8);
    return find_from(fb);
}

int machine_find_next(find_block *fb) {
    if (sim_count_call("find-next", "")) return sim_fail(ERR_READ_FAULT);
    return find_from(fb);
}
