#include "drive_files.h"

#include "platform/dos.h"

namespace {

// The slots of a directory without their dates and times (bytes 13 to 19 and 22 to 25), which a
// run neither reads nor needs.
std::string slots_without_dates(std::string slots) {
    for (size_t at = 0; at + DIR_ENTRY_SIZE <= slots.size(); at += DIR_ENTRY_SIZE) {
        slots.replace(at + 13, 7, 7, '\0');
        slots.replace(at + 22, 4, 4, '\0');
    }
    return slots;
}

std::string read_folder(const fat_volume &v, uint16_t first_cluster, const std::string &prefix,
                        int depth, std::vector<uint16_t> &seen, std::vector<drive_file> &files) {
    if (depth > 32) return "folders nested deeper than DOS goes";
    // A folder whose entry names a folder met before (itself, its parent) would be read without
    // end.
    for (uint16_t c : seen)
        if (c == first_cluster) return "a folder met twice (its clusters are another folder's)";
    seen.push_back(first_cluster);
    std::vector<fat_named_entry> entries;
    std::string problem = read_directory(v, first_cluster, entries);
    if (!problem.empty()) return prefix.empty() ? "the root directory: " + problem : problem;
    for (const fat_named_entry &n : entries) {
        const fat_dir_entry &e = n.entry;
        if (e.attrib & ATTR_VOLUME) continue;
        drive_file f;
        f.path = prefix + (prefix.empty() ? "" : "\\") + printable_name(dos_name_of(e.name11));
        f.attrib = e.attrib;
        f.folder = e.attrib & DOS_ATTR_DIRECTORY;
        if (!f.folder) f.problem = read_file_bytes(v, e, f.bytes);
        files.push_back(f);
        if (f.folder) {
            // A folder that cannot be read is a problem of its own entry; the rest is read on.
            size_t at = files.size() - 1;
            std::vector<uint32_t> chain;
            if (e.first_cluster != 0 &&
                cluster_chain(v.bytes, v.g, e.first_cluster, 0, chain).empty())
                files[at].slots = slots_without_dates(
                    chain_bytes(v, chain, (uint32_t)chain.size() * v.g.cluster_bytes));
            problem = read_folder(v, e.first_cluster, f.path, depth + 1, seen, files);
            if (!problem.empty()) files[at].problem = problem;
        }
    }
    return "";
}

} // namespace

std::string read_drive_files(const fat_volume &v, std::vector<drive_file> &files) {
    files.clear();
    std::vector<uint16_t> seen;
    return read_folder(v, 0, "", 0, seen, files);
}

const drive_file *find_drive_file(const std::vector<drive_file> &files, const std::string &path) {
    for (const drive_file &f : files)
        if (f.path == path) return &f;
    return nullptr;
}

namespace {

const uint64_t FNV_OFFSET = 14695981039346656037ull, FNV_PRIME = 1099511628211ull;

void digest_into(uint64_t &h, const std::string &bytes) {
    for (unsigned char c : bytes)
        h = (h ^ c) * FNV_PRIME;
}

} // namespace

uint64_t text_digest(const std::string &text) {
    uint64_t h = FNV_OFFSET;
    digest_into(h, text);
    return h;
}

uint64_t run_state_digest(const fat_volume &v, const std::vector<drive_file> &files) {
    uint64_t h = state_digest(files);
    for (const drive_file &f : files)
        digest_into(h, f.slots);
    digest_into(h, slots_without_dates(
                       v.bytes.substr(v.g.root_start, (size_t)v.g.root_entries * DIR_ENTRY_SIZE)));
    digest_into(h, v.bytes.substr(v.g.fat_start, v.g.fat_bytes));
    return h;
}

uint64_t state_digest(const std::vector<drive_file> &files) {
    uint64_t h = FNV_OFFSET;
    for (const drive_file &f : files) {
        digest_into(h, f.path + '\0' + (char)f.attrib + (f.folder ? 'D' : 'F'));
        digest_into(h, f.problem.empty() ? std::to_string(f.bytes.size()) + ':' : "!" + f.problem);
        digest_into(h, f.bytes);
        digest_into(h, std::string(1, '\0'));
    }
    return h;
}
