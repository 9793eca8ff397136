// A FAT12 floppy image as DOS sees it: the root directory's entries in directory order, with
// their contents, and those files written into a host folder the way the model reads a folder.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "sim_machine.h"

struct floppy_entry {
    std::string dos_name;  // as DOS reports it: upper case, "NAME.EXT" or "NAME"
    std::string long_name; // the VFAT long name stored with it, "" when there is none
    uint8_t attrib = 0;    // DOS attribute bits
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
    std::string bytes; // a file's contents (empty for a folder)
};

struct floppy_image {
    std::string label;              // the volume label, "" when there is none
    uint32_t total_bytes = 0;       // of the data area
    uint32_t free_bytes = 0;        // free clusters, in bytes
    uint32_t cluster_size = 0;      // bytes
    std::vector<floppy_entry> root; // directory order; no volume label, deleted or long-name slots
};

// Reads a FAT12 image; "" on success, else what is wrong with it (one line).
std::string read_floppy(const std::string &path, floppy_image &image);

// Writes the root's files (and its folders, empty) into the host folder `dir`, under their DOS
// names, with the modification time of the entry and the attributes as the model reads them
// (read-only: no owner-write bit; hidden: sticky bit; system: set-group-ID bit). "" or a problem.
std::string extract_floppy(const floppy_image &image, const std::string &dir);

// install-sim's distribution: a folder (its files in the model's name order) or a floppy image
// (its files taken into a scratch folder that goes away when the process ends, seen in the
// image's directory order). Sets `current_dir` and `dir_order`; "" or what is wrong.
std::string sim_use_distribution(const std::string &path, sim_options &options);
