#include "drive_files.h"

#include "platform/dos.h"

namespace {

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
    for (unsigned char c : bytes) h = (h ^ c) * FNV_PRIME;
}

} // namespace

uint64_t text_digest(const std::string &text) {
    uint64_t h = FNV_OFFSET;
    digest_into(h, text);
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
