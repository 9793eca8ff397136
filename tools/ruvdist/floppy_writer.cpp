#include "floppy_writer.h"

#include <cstring>

namespace {

const floppy_format FORMATS[] = {
    {360, 720, 2, 112, 2, 9, 0xFD},
    {720, 1440, 2, 112, 3, 9, 0xF9},
    {1200, 2400, 1, 224, 7, 15, 0xF9},
    {1440, 2880, 1, 224, 9, 18, 0xF0},
};
enum : uint32_t { SECTOR = 512, RESERVED = 1, FATS = 2 };

uint32_t root_sectors(const floppy_format &f) {
    return f.root_entries * 32u / SECTOR;
}

uint32_t clusters_of(const floppy_format &f, const std::string &bytes) {
    return (uint32_t)((bytes.size() + f.cluster_bytes() - 1) / f.cluster_bytes());
}

void put_word(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)v;
    b[at + 1] = (char)(v >> 8);
}
void put_long(std::string &b, size_t at, uint32_t v) {
    put_word(b, at, (uint16_t)v);
    put_word(b, at + 2, (uint16_t)(v >> 16));
}

void put_fat12(std::string &b, size_t fat, uint32_t cluster, uint16_t value) {
    size_t at = fat + cluster * 3 / 2;
    if (cluster & 1) {
        b[at] = (char)(((uint8_t)b[at] & 0x0F) | (value & 0x0F) << 4);
        b[at + 1] = (char)(value >> 4);
    } else {
        b[at] = (char)value;
        b[at + 1] = (char)(((uint8_t)b[at + 1] & 0xF0) | (value >> 8 & 0x0F));
    }
}

// The 11 bytes of a name as the directory holds it: base and extension padded with blanks.
std::string name11(const std::string &dos_name) {
    size_t dot = dos_name.find('.');
    std::string base = dos_name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
    base.resize(8, ' ');
    ext.resize(3, ' ');
    return base + ext;
}

void dos_time(time_t t, uint16_t &date, uint16_t &time) {
    struct tm local;
    localtime_r(&t, &local);
    if (local.tm_year < 80) {
        date = 1 << 5 | 1; // 1 January 1980
        time = 0;
        return;
    }
    date = (uint16_t)((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    time = (uint16_t)(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

// A serial number from the contents, so that the same files give the same image.
uint32_t serial_of(const std::vector<floppy_file> &files) {
    uint32_t hash = 2166136261u;
    for (const floppy_file &f : files)
        for (char c : f.dos_name + f.bytes)
            hash = (hash ^ (uint8_t)c) * 16777619u;
    return hash;
}

} // namespace

uint32_t floppy_format::data_clusters() const {
    return (sectors - RESERVED - FATS * fat_sectors - root_sectors(*this)) / cluster_sectors;
}

const floppy_format *floppy_format_of(int kilobytes) {
    for (const floppy_format &f : FORMATS)
        if (f.kilobytes == kilobytes) return &f;
    return nullptr;
}

std::string fit_problem(const floppy_format &format, const std::vector<floppy_file> &files) {
    if (files.size() + 1 > format.root_entries)
        return std::to_string(files.size()) + " files, but the root directory of a " +
               std::to_string(format.kilobytes) + " KB floppy holds " +
               std::to_string(format.root_entries - 1) + " besides the volume label";
    uint32_t clusters = 0;
    unsigned long long bytes = 0;
    for (const floppy_file &f : files) {
        clusters += clusters_of(format, f.bytes);
        bytes += f.bytes.size();
    }
    if (clusters > format.data_clusters())
        return "the files take " + std::to_string(bytes) + " bytes in " + std::to_string(clusters) +
               " clusters of " + std::to_string(format.cluster_bytes()) + " bytes, but a " +
               std::to_string(format.kilobytes) + " KB floppy has " +
               std::to_string(format.data_clusters()) + " clusters (" +
               std::to_string((unsigned long long)format.data_clusters() * format.cluster_bytes()) +
               " bytes)";
    return "";
}

std::string floppy_bytes(const floppy_format &f, const std::string &label,
                         const std::vector<floppy_file> &files) {
    std::string b((size_t)f.sectors * SECTOR, '\0');
    // Boot sector: a jump over the parameter block to a halt, then the block itself.
    const unsigned char jump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(&b[0], jump, 3);
    std::memcpy(&b[3], "RUVDIST ", 8);
    put_word(b, 11, SECTOR);
    b[13] = (char)f.cluster_sectors;
    put_word(b, 14, RESERVED);
    b[16] = FATS;
    put_word(b, 17, f.root_entries);
    put_word(b, 19, f.sectors);
    b[21] = (char)f.media;
    put_word(b, 22, f.fat_sectors);
    put_word(b, 24, f.track_sectors);
    put_word(b, 26, 2); // heads
    b[38] = 0x29;       // the extended block follows: serial number, label, file system
    put_long(b, 39, serial_of(files));
    std::string volume = label;
    volume.resize(11, ' ');
    std::memcpy(&b[43], volume.data(), 11);
    std::memcpy(&b[54], "FAT12   ", 8);
    const unsigned char halt[4] = {0xFA, 0xF4, 0xEB, 0xFD}; // cli; hlt; jmp back to the hlt
    std::memcpy(&b[62], halt, 4);
    b[510] = 0x55;
    b[511] = (char)0xAA;

    size_t fat = RESERVED * SECTOR;
    size_t root = fat + FATS * f.fat_sectors * SECTOR;
    size_t data = root + root_sectors(f) * SECTOR;
    put_fat12(b, fat, 0, (uint16_t)(0xF00 | f.media));
    put_fat12(b, fat, 1, 0xFFF);

    std::string label_entry = volume;
    label_entry.resize(32, '\0');
    label_entry[11] = 0x08;
    std::memcpy(&b[root], label_entry.data(), 32);

    uint32_t cluster = 2;
    for (size_t i = 0; i < files.size(); i++) {
        const floppy_file &file = files[i];
        uint32_t count = clusters_of(f, file.bytes);
        size_t slot = root + (i + 1) * 32;
        std::memcpy(&b[slot], name11(file.dos_name).data(), 11);
        b[slot + 11] = (char)file.attrib;
        uint16_t date, time;
        dos_time(file.mtime, date, time);
        put_word(b, slot + 14, time); // created
        put_word(b, slot + 16, date);
        put_word(b, slot + 18, date); // last access
        put_word(b, slot + 22, time); // written
        put_word(b, slot + 24, date);
        put_word(b, slot + 26, (uint16_t)(count ? cluster : 0));
        put_long(b, slot + 28, (uint32_t)file.bytes.size());
        if (count)
            std::memcpy(&b[data + (cluster - 2) * f.cluster_bytes()], file.bytes.data(),
                        file.bytes.size());
        for (uint32_t c = 0; c < count; c++)
            put_fat12(b, fat, cluster + c, (uint16_t)(c + 1 == count ? 0xFFF : cluster + c + 1));
        cluster += count;
    }
    // The second FAT is a copy of the first.
    std::memcpy(&b[fat + f.fat_sectors * SECTOR], &b[fat], f.fat_sectors * SECTOR);
    return b;
}
