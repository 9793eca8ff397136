#include "cut_states.h"

#include <stdexcept>
#include <vector>

#include "harness.h"
#include "platform/dos.h"

namespace {

const size_t VOLUME_OFFSET = 63 * 512;

std::vector<std::string> components(const std::string &path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

drive_image::drive_image(const std::string &path) : image_(read_file(path)) {
    if (image_.size() <= VOLUME_OFFSET) throw std::runtime_error(path + ": no volume");
    std::string problem = open_volume(image_.substr(VOLUME_OFFSET), v_);
    if (!problem.empty()) throw std::runtime_error(path + ": " + problem);
}

void drive_image::save(const std::string &path) const {
    std::string image = image_;
    image.replace(VOLUME_OFFSET, v_.bytes.size(), v_.bytes);
    write_file(path, image);
}

size_t drive_image::slot_of(const std::string &path) const {
    uint16_t dir = 0;
    std::vector<std::string> parts = components(path);
    for (size_t p = 0; p < parts.size(); p++) {
        std::vector<std::pair<uint32_t, uint32_t>> spans; // offset, slots
        if (dir == 0) {
            spans.push_back({v_.g.root_start, v_.g.root_entries});
        } else {
            std::vector<uint32_t> chain;
            std::string problem = cluster_chain(v_.bytes, v_.g, dir, 0, chain);
            if (!problem.empty()) throw std::runtime_error(path + ": " + problem);
            for (uint32_t c : chain)
                spans.push_back({cluster_offset(v_.g, c), v_.g.cluster_bytes / DIR_ENTRY_SIZE});
        }
        std::string name11 = name11_of(parts[p]);
        size_t found = 0;
        for (auto [offset, slots] : spans) {
            for (uint32_t i = 0; i < slots && !found; i++) {
                size_t at = offset + (size_t)i * DIR_ENTRY_SIZE;
                if ((uint8_t)v_.bytes[at] == SLOT_END) break;
                if (v_.bytes.compare(at, 11, name11) == 0) found = at;
            }
        }
        if (!found) throw std::runtime_error("no entry " + path);
        if (p + 1 == parts.size()) return found;
        dir = read_dir_entry(v_.bytes.substr(found, DIR_ENTRY_SIZE)).first_cluster;
    }
    throw std::runtime_error("no entry " + path);
}

fat_dir_entry drive_image::entry(const std::string &path) const {
    return read_dir_entry(v_.bytes.substr(slot_of(path), DIR_ENTRY_SIZE));
}

void drive_image::set_entry(const std::string &path, const fat_dir_entry &e) {
    v_.bytes.replace(slot_of(path), DIR_ENTRY_SIZE, dir_entry_bytes(e));
}

void drive_image::delete_entry(const std::string &path) {
    v_.bytes[slot_of(path)] = (char)SLOT_DELETED;
}

void drive_image::add_root_entry(const fat_dir_entry &e) {
    for (uint32_t i = 0; i < v_.g.root_entries; i++) {
        size_t at = v_.g.root_start + (size_t)i * DIR_ENTRY_SIZE;
        uint8_t first = (uint8_t)v_.bytes[at];
        if (first != SLOT_END && first != SLOT_DELETED) continue;
        v_.bytes.replace(at, DIR_ENTRY_SIZE, dir_entry_bytes(e));
        return;
    }
    throw std::runtime_error("the root directory is full");
}

void drive_image::free_chain(uint32_t first) {
    std::vector<uint32_t> chain;
    cluster_chain(v_.bytes, v_.g, first, 0, chain);
    for (uint32_t c : chain)
        set_fat_entry(v_.bytes, v_.g, c, FAT_FREE);
}

uint32_t drive_image::first_free_cluster() const {
    for (uint32_t c = 2; c < v_.g.cluster_count + 2; c++)
        if (fat_entry(v_.bytes, v_.g, c) == FAT_FREE) return c;
    throw std::runtime_error("no free cluster");
}

void drive_image::fill_cluster(uint32_t cluster, const std::string &bytes) {
    std::string fill;
    while (fill.size() < v_.g.cluster_bytes)
        fill += bytes;
    v_.bytes.replace(cluster_offset(v_.g, cluster), v_.g.cluster_bytes, fill, 0,
                     v_.g.cluster_bytes);
}

static void list_files(const fat_volume &v, uint16_t dir, const std::string &prefix,
                       std::map<std::string, std::string> &files, int depth) {
    std::vector<fat_named_entry> entries;
    std::string problem = read_directory(v, dir, entries);
    if (!problem.empty()) files[prefix + "(broken: " + problem + ")"] = "";
    for (const fat_named_entry &named : entries) {
        const fat_dir_entry &e = named.entry;
        if (e.attrib & ATTR_VOLUME) continue;
        std::string name = prefix + dos_name_of(e.name11);
        if (e.attrib & DOS_ATTR_DIRECTORY) {
            files[name + "/"] = "";
            if (depth < 4 && e.first_cluster != 0)
                list_files(v, e.first_cluster, name + "/", files, depth + 1);
            continue;
        }
        std::string bytes;
        problem = read_file_bytes(v, e, bytes);
        files[name] = problem.empty() ? bytes : "(broken: " + problem + ")";
    }
}

std::map<std::string, std::string> drive_image::files() const {
    std::map<std::string, std::string> files;
    list_files(v_, 0, "", files, 0);
    return files;
}

std::string drive_image::fsck_findings() const {
    temp_dir dir;
    write_file(dir / "volume", v_.bytes);
    run_result fsck = run_program({"fsck.fat", "-n", dir / "volume"}, dir.path());
    if (fsck.status == 0) return "";
    return fsck.out + fsck.err;
}
