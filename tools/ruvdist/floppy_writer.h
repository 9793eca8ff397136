// Writing a FAT12 floppy image through fat_layout: a boot sector whose code (boot_code.S) tells a
// PC started from the floppy that this is no system disk, two FATs, the root directory with the
// volume label first and then the files in the order given, each file's clusters one after the
// other, from the next cylinder where it then crosses fewer cylinders' ends and the floppy has
// room for that.
#pragma once
#include <ctime>
#include <stdint.h>
#include <string>
#include <vector>

#include "host/fat_layout.h"

struct floppy_format {
    int kilobytes; // 360, 720, 1200, 1440
    uint16_t sectors;
    uint8_t cluster_sectors;
    uint16_t root_entries;
    uint16_t fat_sectors;
    uint16_t track_sectors;
    uint8_t media;
    fat_bpb bpb() const;
    fat_geometry geometry() const;
};
const floppy_format *floppy_format_of(int kilobytes); // nullptr: no such size
// The sizes, from the smallest: "360, 720, 1200 or 1440".
std::string floppy_size_list();

struct floppy_file {
    std::string name11; // the 11 bytes of the directory entry's name (name11_of "NAME.EXT")
    std::string bytes;
    uint8_t attrib;              // DOS attribute bits
    uint16_t date = 0, time = 0; // of the last write, as DOS stores them
};

// A file as the fit of a floppy judges it: by its name and size alone, before it is read.
struct sized_file {
    std::string dos_name;
    uint64_t size;
};
// "" when the files fit, else what does not fit (one line): a file larger than the floppy's
// data area, more files than its root directory holds, more clusters than it has; and which
// --size would hold them ("--size 720 holds them"), or that none does.
std::string fit_problem(const floppy_format &format, const std::vector<sized_file> &files);
std::string floppy_bytes(const floppy_format &format, const std::string &label,
                         const std::vector<floppy_file> &files);
