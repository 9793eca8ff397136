// A FAT12 floppy image as DOS sees it: the root directory's entries in directory order, with
// their contents, and those files written into a host folder the way the model reads a folder.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "host/fat_layout.h"

// The largest floppy, 2.88 MB: a larger file is no floppy image and is not read.
enum : uint32_t { FLOPPY_IMAGE_LIMIT = 2880 * 1024 };

struct floppy_entry {
    std::string name11;    // the 11 bytes of the name as stored
    std::string dos_name;  // as DOS reports it: "NAME.EXT" or "NAME", the bytes as stored
    std::string long_name; // the VFAT long name stored with it, "" when there is none
    uint8_t attrib = 0;    // DOS attribute bits
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
    std::vector<uint32_t> chain; // its clusters
    // Why DOS could not have written this name ("" when it could): such an entry never
    // becomes a host file.
    std::string name_problem;
    // An earlier entry has the same name: DOS finds and opens only that one.
    bool duplicate = false;
    // What is wrong with its clusters ("" when nothing): it is never a host file either.
    std::string chain_problem;
    bool usable() const { return name_problem.empty() && !duplicate && chain_problem.empty(); }
};

struct floppy_image {
    std::string label;              // the volume label, "" when there is none
    uint32_t total_bytes = 0;       // of the data area
    uint32_t free_bytes = 0;        // free clusters, in bytes
    uint32_t cluster_size = 0;      // bytes
    std::vector<floppy_entry> root; // directory order; no volume label, deleted or long-name slots
    fat_volume volume;              // the image's bytes, which the files' contents are read from
};

// Reads a FAT12 image (a regular file of at most FLOPPY_IMAGE_LIMIT bytes, its size looked at
// before it is read); "" on success, else what is wrong with it (one line). An entry whose
// clusters are broken or shared with another is kept, with its chain_problem.
std::string read_floppy(const std::string &path, floppy_image &image);

// Writes the root's usable files (and its folders, empty) into the fresh host folder `dir`,
// under their DOS names, with the entry's modification time and its attributes as the model
// reads them (fat_layout's host modes). "" or a problem.
std::string extract_floppy(const floppy_image &image, const std::string &dir);

// Why the model leaves out an entry of an image; "" for a usable one.
std::string left_out_reason(const floppy_entry &e);
// A file's contents (its first `size` bytes).
std::string entry_bytes(const floppy_image &image, const floppy_entry &e);
