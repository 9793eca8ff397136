#include "floppy_writer.h"

#include <algorithm>
#include <cstring>

// The boot sector's code and its message, at BOOT_CODE, where the jump over the parameter block
// lands (tools/ruvdist/boot_code.S, built for that address).
extern const unsigned char BOOT_CODE_BYTES[];
extern const size_t BOOT_CODE_BYTES_size;

namespace {

const floppy_format FORMATS[] = {
    {360, 720, 2, 112, 2, 9, 0xFD},
    {720, 1440, 2, 112, 3, 9, 0xF9},
    {1200, 2400, 1, 224, 7, 15, 0xF9},
    {1440, 2880, 1, 224, 9, 18, 0xF0},
};

uint32_t clusters_of(const fat_geometry &g, const std::string &bytes) {
    return (uint32_t)((bytes.size() + g.cluster_bytes - 1) / g.cluster_bytes);
}

// A serial number from the contents, so that the same files give the same image.
uint32_t serial_of(const std::vector<floppy_file> &files) {
    uint32_t hash = 2166136261u;
    for (const floppy_file &f : files)
        for (char c : f.name11 + f.bytes)
            hash = (hash ^ (uint8_t)c) * 16777619u;
    return hash;
}

void write_boot_sector(std::string &b, const floppy_format &f, const std::string &label,
                       uint32_t serial) {
    const unsigned char jump[3] = {0xEB, BOOT_CODE - 2, 0x90}; // jmp short BOOT_CODE; nop
    std::memcpy(&b[BOOT_JUMP], jump, 3);
    std::memcpy(&b[BOOT_OEM_NAME], "RUVDIST ", 8);
    write_bpb(b, f.bpb());
    b[BOOT_EXTENDED_SIGNATURE] = (char)BOOT_EXTENDED;
    for (int i = 0; i < 4; i++)
        b[BOOT_SERIAL + i] = (char)(serial >> (8 * i));
    std::string volume = label;
    volume.resize(11, ' ');
    std::memcpy(&b[BOOT_LABEL], volume.data(), 11);
    std::memcpy(&b[BOOT_FS_TYPE], "FAT12   ", 8);

    std::memcpy(&b[BOOT_CODE], BOOT_CODE_BYTES, BOOT_CODE_BYTES_size);
    b[BOOT_SIGNATURE] = 0x55;
    b[BOOT_SIGNATURE + 1] = (char)0xAA;
}

} // namespace

fat_bpb floppy_format::bpb() const {
    fat_bpb b;
    b.sector_size = 512;
    b.cluster_sectors = cluster_sectors;
    b.reserved_sectors = 1;
    b.fat_count = 2;
    b.root_entries = root_entries;
    b.sectors = sectors;
    b.media = media;
    b.fat_sectors = fat_sectors;
    b.track_sectors = track_sectors;
    b.heads = 2;
    return b;
}

fat_geometry floppy_format::geometry() const {
    fat_geometry g = {};
    geometry_of(bpb(), (uint64_t)sectors * 512, g); // the formats are sound
    return g;
}

const floppy_format *floppy_format_of(int kilobytes) {
    for (const floppy_format &f : FORMATS)
        if (f.kilobytes == kilobytes) return &f;
    return nullptr;
}

std::string floppy_size_list() {
    std::string list;
    for (size_t i = 0; i < sizeof FORMATS / sizeof FORMATS[0]; i++)
        list += (i == 0                                        ? ""
                 : i + 1 == sizeof FORMATS / sizeof FORMATS[0] ? " or "
                                                               : ", ") +
                std::to_string(FORMATS[i].kilobytes);
    return list;
}

namespace {

// What of `files` does not fit on `format`; "" when they fit.
std::string what_does_not_fit(const floppy_format &format, const std::vector<sized_file> &files) {
    fat_geometry g = format.geometry();
    uint64_t room = (uint64_t)g.cluster_count * g.cluster_bytes;
    std::string kb = std::to_string(format.kilobytes) + " KB floppy";
    for (const sized_file &f : files)
        if (f.size > room)
            return f.dos_name + ": " + std::to_string(f.size) + " bytes, more than the " +
                   std::to_string(room) + " bytes that a " + kb + " holds";
    if (files.size() + 1 > format.root_entries)
        return std::to_string(files.size()) + " files, but the root directory of a " + kb +
               " holds " + std::to_string(format.root_entries - 1) + " besides the volume label";
    uint64_t clusters = 0, bytes = 0;
    for (const sized_file &f : files) {
        clusters += (f.size + g.cluster_bytes - 1) / g.cluster_bytes;
        bytes += f.size;
    }
    if (clusters > g.cluster_count)
        return "the files take " + std::to_string(bytes) + " bytes in " + std::to_string(clusters) +
               " clusters of " + std::to_string(g.cluster_bytes) + " bytes, but a " + kb + " has " +
               std::to_string(g.cluster_count) + " clusters (" + std::to_string(room) + " bytes)";
    return "";
}

} // namespace

std::string fit_problem(const floppy_format &format, const std::vector<sized_file> &files) {
    std::string problem = what_does_not_fit(format, files);
    if (problem.empty()) return "";
    for (const floppy_format &larger : FORMATS)
        if (larger.kilobytes > format.kilobytes && what_does_not_fit(larger, files).empty())
            return problem + "; --size " + std::to_string(larger.kilobytes) + " holds them";
    return problem + "; no floppy that ruvdist writes holds them";
}

namespace {

// The first cluster of each file (of `counts` clusters each, in the order given): one after the
// other, but a file starts on the next cylinder when it then ends fewer cylinders (a read across a
// cylinder's end waits for the step, and then for most of a revolution: the next cylinder's first
// sector has passed the head), while the floppy has room for the clusters that this leaves free.
// Without that room they lie one after the other.
std::vector<uint32_t> file_places(const floppy_format &f, const std::vector<uint32_t> &counts) {
    fat_geometry g = f.geometry();
    uint32_t cylinder = (uint32_t)f.track_sectors * 2, cluster_sectors = f.cluster_sectors;
    uint32_t data_sector = g.data_start / g.sector_size;
    auto sector_of = [&](uint32_t cluster) {
        return data_sector + (cluster - 2) * cluster_sectors;
    };
    auto ends_crossed = [&](uint32_t first, uint32_t sectors) {
        return (first + sectors - 1) / cylinder - first / cylinder;
    };
    uint32_t needed = 0;
    for (uint32_t count : counts)
        needed += count;
    std::vector<uint32_t> places;
    uint32_t cluster = 2, free_clusters = g.cluster_count - std::min(needed, g.cluster_count);
    for (uint32_t count : counts) {
        uint32_t sectors = count * cluster_sectors, at = sector_of(cluster);
        if (count > 0 && ends_crossed(at, sectors) > (sectors - 1) / cylinder) {
            // The first cluster that starts on the next cylinder.
            uint32_t next = (at / cylinder + 1) * cylinder;
            uint32_t skip = (next - at + cluster_sectors - 1) / cluster_sectors;
            if (skip <= free_clusters &&
                ends_crossed(sector_of(cluster + skip), sectors) < ends_crossed(at, sectors)) {
                cluster += skip;
                free_clusters -= skip;
            }
        }
        places.push_back(cluster);
        cluster += count;
    }
    return places;
}

} // namespace

std::string floppy_bytes(const floppy_format &f, const std::string &label,
                         const std::vector<floppy_file> &files) {
    std::vector<sized_file> sizes;
    for (const floppy_file &file : files)
        sizes.push_back({file.name11, file.bytes.size()});
    if (!fit_problem(f, sizes).empty()) return "";
    fat_geometry g = f.geometry();
    std::string b((size_t)f.sectors * 512, '\0');
    write_boot_sector(b, f, label, serial_of(files));
    set_fat_entry(b, g, 0, (uint16_t)(0xFF00 | f.media));
    set_fat_entry(b, g, 1, FAT_END);

    fat_dir_entry volume;
    volume.name11 = label;
    volume.attrib = ATTR_VOLUME;
    std::memcpy(&b[g.root_start], dir_entry_bytes(volume).data(), DIR_ENTRY_SIZE);

    std::vector<uint32_t> counts;
    for (const floppy_file &file : files)
        counts.push_back(clusters_of(g, file.bytes));
    std::vector<uint32_t> places = file_places(f, counts);
    for (size_t i = 0; i < files.size(); i++) {
        const floppy_file &file = files[i];
        uint32_t count = counts[i], cluster = places[i];
        fat_dir_entry e;
        e.name11 = file.name11;
        e.attrib = file.attrib;
        e.date = file.date;
        e.time = file.time;
        e.first_cluster = (uint16_t)(count ? cluster : 0);
        e.size = (uint32_t)file.bytes.size();
        std::memcpy(&b[g.root_start + (i + 1) * DIR_ENTRY_SIZE], dir_entry_bytes(e).data(),
                    DIR_ENTRY_SIZE);
        if (count)
            std::memcpy(&b[cluster_offset(g, cluster)], file.bytes.data(), file.bytes.size());
        for (uint32_t c = 0; c < count; c++)
            set_fat_entry(b, g, cluster + c,
                          (uint16_t)(c + 1 == count ? (uint32_t)FAT_END : cluster + c + 1));
    }
    return b;
}
