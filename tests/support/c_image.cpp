#include "c_image.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "harness.h"
#include "platform/dos.h"

namespace {

std::string quoted(const std::string &text) {
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

enum : uint32_t { MARK_SECTOR = 62 }; // tests/platform/fat_calls_mark.h

} // namespace

const char *const CONFIG_SYS_186 = "FILES=30\r\nBUFFERS=15\r\nBREAK=ON\r\nLASTDRIVE=Z\r\n"
                                   "REM line 0001 of the configuration of this PC\r\n"
                                   "REM line 0002 of the configuration of this PC\r\n"
                                   "REM line 0003 of the configuration of this PC\r\n";

void make_c_image(const std::string &image, const std::string &from, int cylinders) {
    std::string script =
        "set -e; root=" + quoted(source_dir()) +
        "; source \"$root/tools/dos/msdos.sh\"; source \"$root/tools/dos/disk.sh\";"
        " make_disk " +
        quoted(image) + " " + std::to_string(cylinders) + " DRIVEC";
    if (!from.empty())
        script += "; export MTOOLS_SKIP_CHECK=1; cd " + quoted(from) +
                  "; for f in $(ls | LC_ALL=C sort); do mcopy -s -i " + quoted(image) +
                  "@@32256 \"$f\" ::; done";
    run_result r = run_program({"bash", "-c", script}, ".");
    if (r.status != 0) throw std::runtime_error("drive C image not made: " + r.err);
}

c_image::c_image(const std::string &path) : path_(path) {
    std::string disk;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f && std::fseek(f, 0, SEEK_END) == 0) {
        disk.resize((size_t)std::ftell(f));
        std::rewind(f);
        if (std::fread(&disk[0], 1, disk.size(), f) != disk.size()) disk.clear();
    }
    if (f) std::fclose(f);
    std::string problem = first_partition(disk, disk.size(), offset_);
    if (problem.empty()) problem = open_volume(disk.substr(offset_), v_);
    if (!problem.empty()) throw std::runtime_error(path + ": " + problem);
    disk_ = disk.substr(0, offset_); // the master boot record and what lies before the volume
}

void c_image::save() const {
    write_file(path_, disk_ + v_.bytes);
}

fat_named_entry c_image::entry(const std::string &path) const {
    uint16_t folder = 0;
    size_t start = 0;
    while (true) {
        size_t end = path.find('\\', start);
        std::string name = path.substr(start, end == std::string::npos ? end : end - start);
        std::vector<fat_named_entry> entries;
        std::string problem = read_directory(v_, folder, entries);
        if (!problem.empty()) throw std::runtime_error(path + ": " + problem);
        const fat_named_entry *found = nullptr;
        for (const fat_named_entry &e : entries)
            if (e.entry.name11 == name11_of(name)) found = &e;
        if (!found) throw std::runtime_error("no " + path + " on drive C");
        if (end == std::string::npos) return *found;
        folder = found->entry.first_cluster;
        start = end + 1;
    }
}

void c_image::put(const fat_named_entry &e) {
    v_.bytes.replace(e.slot, DIR_ENTRY_SIZE, dir_entry_bytes(e.entry, false));
}

fat_named_entry c_image::add(uint16_t folder, const fat_dir_entry &e) {
    std::vector<uint32_t> slots;
    if (folder == 0)
        for (uint32_t at = v_.g.root_start; at < v_.g.data_start; at += DIR_ENTRY_SIZE)
            slots.push_back(at);
    else
        for (uint32_t c : chain(folder))
            for (uint32_t i = 0; i < v_.g.cluster_bytes; i += DIR_ENTRY_SIZE)
                slots.push_back(cluster_offset(v_.g, c) + i);
    for (uint32_t at : slots) {
        uint8_t first = (uint8_t)v_.bytes[at];
        if (first != SLOT_END && first != SLOT_DELETED) continue;
        fat_named_entry named;
        named.entry = e;
        named.slot = at;
        put(named);
        return named;
    }
    throw std::runtime_error("no free slot");
}

std::vector<uint32_t> c_image::chain(uint16_t first) const {
    std::vector<uint32_t> clusters;
    std::string problem = cluster_chain(v_.bytes, v_.g, first, 0, clusters);
    if (!problem.empty()) throw std::runtime_error(problem);
    return clusters;
}

uint16_t c_image::fat(uint32_t cluster) const {
    return fat_entry(v_.bytes, v_.g, cluster);
}

void c_image::set_fat(uint32_t cluster, uint16_t value) {
    set_fat_entry(v_.bytes, v_.g, cluster, value);
}

std::string c_image::cluster(uint32_t c) const {
    return v_.bytes.substr(cluster_offset(v_.g, c), v_.g.cluster_bytes);
}

void c_image::put_cluster(uint32_t c, const std::string &bytes) {
    v_.bytes.replace(cluster_offset(v_.g, c), v_.g.cluster_bytes,
                     (bytes + std::string(v_.g.cluster_bytes, '\0')).substr(0, v_.g.cluster_bytes));
}

uint32_t c_image::free_clusters() const {
    return free_cluster_count(v_.bytes, v_.g);
}

namespace {

std::string folder_problems(const fat_volume &v, uint16_t folder, const std::string &path,
                            fat_claims &claims, int depth) {
    std::vector<fat_named_entry> entries;
    std::string problem = read_directory(v, folder, entries);
    if (!problem.empty() || depth > 16) return path + ": " + problem;
    for (const fat_named_entry &n : entries) {
        const fat_dir_entry &e = n.entry;
        if (e.attrib & ATTR_VOLUME) continue;
        std::string where = path + dos_name_of(e.name11);
        bool dir = e.attrib & DOS_ATTR_DIRECTORY;
        std::vector<uint32_t> chain;
        problem = cluster_chain(v.bytes, v.g, e.first_cluster, dir ? 0 : e.size, chain);
        if (problem.empty() && !dir &&
            chain.size() != (e.size + v.g.cluster_bytes - 1) / v.g.cluster_bytes)
            problem = "a chain longer than its file";
        if (problem.empty()) problem = claim_clusters(claims, v.g, chain, where);
        if (problem.empty() && dir)
            problem = folder_problems(v, e.first_cluster, where + "\\", claims, depth + 1);
        if (!problem.empty()) return where + ": " + problem;
    }
    return "";
}

} // namespace

namespace {

void folder_files(const fat_volume &v, uint16_t folder, const std::string &path,
                  std::map<std::string, std::string> &files, int depth) {
    std::vector<fat_named_entry> entries;
    if (!read_directory(v, folder, entries).empty() || depth > 16) return;
    for (const fat_named_entry &n : entries) {
        const fat_dir_entry &e = n.entry;
        if (e.attrib & ATTR_VOLUME) continue;
        std::string name = path + dos_name_of(e.name11);
        if (e.attrib & DOS_ATTR_DIRECTORY) {
            files[name + "/"] = "";
            folder_files(v, e.first_cluster, name + "/", files, depth + 1);
            continue;
        }
        std::string letters = std::string(e.attrib & DOS_ATTR_READ_ONLY ? "R" : "") +
                              (e.attrib & DOS_ATTR_HIDDEN ? "H" : "") +
                              (e.attrib & DOS_ATTR_SYSTEM ? "S" : "");
        std::string bytes;
        std::string problem = read_file_bytes(v, e, bytes);
        files[with_attributes(name, letters)] =
            problem.empty() ? bytes : "(unreadable: " + problem + ")";
    }
}

} // namespace

std::map<std::string, std::string> c_image::files() const {
    std::map<std::string, std::string> files;
    folder_files(v_, 0, "", files, 0);
    return files;
}

std::string c_image::problems() const {
    fat_claims claims;
    std::string problem = folder_problems(v_, 0, "", claims, 0);
    if (!problem.empty()) return problem;
    claims.owner.resize(v_.g.cluster_count + 2, -1);
    uint32_t lost = 0;
    for (uint32_t c = 2; c < v_.g.cluster_count + 2; c++) {
        uint16_t e = fat(c);
        if (e != FAT_FREE && e != FAT_BAD && claims.owner[c] < 0) lost++;
    }
    if (lost) return std::to_string(lost) + " lost clusters";
    for (uint32_t f = 1; f < v_.g.fat_count; f++)
        if (v_.bytes.compare(v_.g.fat_start + f * v_.g.fat_bytes, v_.g.fat_bytes, v_.bytes,
                             v_.g.fat_start, v_.g.fat_bytes) != 0)
            return "the FATs differ";
    return "";
}

void make_cut_state(const std::string &image, cut_state state) {
    temp_dir from;
    write_file(from / "CONFIG.SYS", CONFIG_SYS_186);
    std::string lines;
    for (int n = 0; n < 100; n++)
        lines += "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " of a\r\n";
    std::string old_text;
    for (int n = 0; n < 60; n++) {
        char line[80];
        std::snprintf(line, sizeof line,
                      "DEVICE=C:\\OLD\\STALE%03d.SYS a stale line of a deleted file\r\n", n);
        old_text += line;
    }
    if (state == cut_state::dangling) {
        make_dir(from / "RUV");
        write_file(from / "RUV/QZ5M120A.NEW", std::string(40000, 'D'));
    } else if (state == cut_state::shared) {
        write_file(from / "A.TXT", lines);
    } else {
        make_dir(from / "RUV");
        if (state == cut_state::folder_on_free) write_file(from / "STALE.TXT", old_text);
    }
    make_c_image(image, from.path());
    c_image c(image);
    if (state == cut_state::dangling) {
        for (uint32_t cluster : c.chain(c.entry("RUV\\QZ5M120A.NEW").entry.first_cluster))
            c.set_fat(cluster, FAT_FREE);
    } else if (state == cut_state::shared) {
        fat_dir_entry b = c.entry("A.TXT").entry;
        b.name11 = name11_of("B.TXT");
        c.add(0, b);
    } else {
        fat_named_entry ruv = c.entry("RUV");
        c.set_fat(ruv.entry.first_cluster, FAT_FREE);
        ruv.entry.first_cluster = 0;
        if (state == cut_state::folder_on_free) {
            // The deleted file's clusters, the first holding no zero byte: no slot ends it.
            fat_named_entry stale = c.entry("STALE.TXT");
            std::vector<uint32_t> clusters = c.chain(stale.entry.first_cluster);
            for (uint32_t cluster : clusters)
                c.set_fat(cluster, FAT_FREE);
            stale.entry.name11[0] = (char)SLOT_DELETED;
            c.put(stale);
            ruv.entry.first_cluster = (uint16_t)clusters[0];
        }
        c.put(ruv);
    }
    c.save();
}

std::vector<std::string> writes_by_call(const std::string &base, const std::string &log) {
    c_image c(base);
    std::vector<sector_write> writes;
    std::string problem = read_write_log(read_file(log), writes);
    if (!problem.empty()) throw std::runtime_error(log + ": " + problem);
    const fat_geometry &g = c.g();
    uint64_t volume = c.volume_sector();
    std::vector<std::string> calls(1); // [0]: the writes before the first call
    for (const sector_write &w : writes) {
        if (w.sector == MARK_SECTOR) {
            calls.push_back("");
            continue;
        }
        uint64_t s = w.sector - volume, byte = s * 512;
        std::string where;
        if (w.sector < volume)
            where = "disk" + std::to_string(w.sector);
        else if (byte < g.fat_start)
            where = "boot";
        else if (byte < g.root_start)
            where = "FAT" + std::to_string((byte - g.fat_start) / g.fat_bytes + 1) + "+" +
                    std::to_string((byte - g.fat_start) % g.fat_bytes / 512);
        else if (byte < g.data_start)
            where = "root+" + std::to_string((byte - g.root_start) / 512);
        else
            where = "cl" + std::to_string((byte - g.data_start) / g.cluster_bytes + 2) + "." +
                    std::to_string((byte - g.data_start) % g.cluster_bytes / 512);
        calls.back() += (calls.back().empty() ? "" : " ") + where;
    }
    return calls;
}
