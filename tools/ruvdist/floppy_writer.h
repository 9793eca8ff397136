// Writing a FAT12 floppy image: boot sector with its BIOS parameter block (not bootable), two
// FATs, the root directory with the volume label first and then the files in the order given,
// each file's clusters one after the other.
#pragma once
#include <ctime>
#include <stdint.h>
#include <string>
#include <vector>

struct floppy_format {
    int kilobytes; // 360, 720, 1200, 1440
    uint16_t sectors;
    uint8_t cluster_sectors;
    uint16_t root_entries;
    uint16_t fat_sectors;
    uint16_t track_sectors;
    uint8_t media;
    uint32_t cluster_bytes() const { return cluster_sectors * 512u; }
    uint32_t data_clusters() const;
};
const floppy_format *floppy_format_of(int kilobytes); // nullptr: no such size

struct floppy_file {
    std::string dos_name; // "NAME.EXT"
    std::string bytes;
    uint8_t attrib; // DOS attribute bits
    time_t mtime;
};

// "" when the files fit, else what does not fit (one line).
std::string fit_problem(const floppy_format &format, const std::vector<floppy_file> &files);
std::string floppy_bytes(const floppy_format &format, const std::string &label,
                         const std::vector<floppy_file> &files);
