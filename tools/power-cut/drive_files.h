// The files of a FAT volume as DOS reads them, through the FAT module: every file and folder by
// its path (C:\RUV\QZ5M120A.SYS is "RUV\QZ5M120A.SYS"), with its attributes and its bytes, or
// why they cannot be read (a chain cut short, a loop). One such list is the state of a drive
// that a boot sees; a run that writes sees more: the free clusters, and the folders' own
// entries (. and ..).
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "host/fat_layout.h"

struct drive_file {
    std::string path;
    uint8_t attrib = 0;
    bool folder = false;
    std::string bytes;   // the file's bytes up to its size, when they can be read
    std::string problem; // "" or why they (or a folder's entries) cannot be read
    std::string slots;   // a folder's slots as they stand, . and .. included, dates and times
                         // left out
};

// The volume's files and folders in directory order, folders before their contents; "" or why
// the root directory cannot be read.
std::string read_drive_files(const fat_volume &v, std::vector<drive_file> &files);
// The entry of that path (capitals), or nullptr.
const drive_file *find_drive_file(const std::vector<drive_file> &files, const std::string &path);
// A digest of the list (64-bit FNV-1a over every path, attribute, size and byte): equal for
// equal lists, and for different ones only by a chance of one in 2^64.
uint64_t state_digest(const std::vector<drive_file> &files);
uint64_t text_digest(const std::string &text);
// A digest of what a run on the volume sees: the list, its folders' slots, the root
// directory's slots and the first FAT, which DOS reads (dates and times aside).
uint64_t run_state_digest(const fat_volume &v, const std::vector<drive_file> &files);
