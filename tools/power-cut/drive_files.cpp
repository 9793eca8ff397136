#include "drive_files.h"

#include "platform/dos.h"

namespace {

std::string read_folder(const fat_volume &v, uint16_t first_cluster, const std::string &prefix,
                        int depth, std::vector<drive_file> &files) {
    if (depth > 32) return prefix + ": folders nested deeper than DOS goes";
    std::vector<fat_named_entry> entries;
    std::string problem = read_directory(v, first_cluster, entries);
    if (!problem.empty()) return (prefix.empty() ? "the root directory" : prefix) + ": " + problem;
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
            problem = read_folder(v, e.first_cluster, f.path, depth + 1, files);
            if (!problem.empty()) files[at].problem = problem;
        }
    }
    return "";
}

} // namespace

std::string read_drive_files(const fat_volume &v, std::vector<drive_file> &files) {
    files.clear();
    return read_folder(v, 0, "", 0, files);
}

const drive_file *find_drive_file(const std::vector<drive_file> &files, const std::string &path) {
    for (const drive_file &f : files)
        if (f.path == path) return &f;
    return nullptr;
}

std::string state_key(const std::vector<drive_file> &files) {
    std::string key;
    for (const drive_file &f : files) {
        key += f.path + '\0' + (char)f.attrib + (f.folder ? 'D' : 'F');
        key += f.problem.empty() ? std::to_string(f.bytes.size()) + ':' + f.bytes : "!" + f.problem;
        key += '\0';
    }
    return key;
}
