// Drive C as a power cut leaves it, made by hand from a disk image that a run kept
// (tools/dos-run --keep-c): a partitioned hard disk whose FAT volume starts at sector 63. The
// changes are those that a cut between two writes of one DOS call leaves: an entry whose chain
// the FAT calls free, a folder whose entry points at cluster 0 or at a free cluster that holds
// another file's old text. Read and changed through the FAT module (host/fat_layout).
#pragma once
#include <map>
#include <string>

#include "host/fat_layout.h"

class drive_image {
  public:
    explicit drive_image(const std::string &path);
    void save(const std::string &path) const;

    // The entry of a path from the root ("RUV\\QZ5M120A.SYS"); throws when there is none.
    fat_dir_entry entry(const std::string &path) const;
    void set_entry(const std::string &path, const fat_dir_entry &e);
    void delete_entry(const std::string &path);  // its slot marked free, FAT kept
    void add_root_entry(const fat_dir_entry &e); // in the first free root slot
    void free_chain(uint32_t first);             // every FAT entry of the chain 0
    uint32_t first_free_cluster() const;         // the lowest one the FAT calls free
    void fill_cluster(uint32_t cluster, const std::string &bytes); // repeated to the end

    // Every file and folder by path ("RUV/QZ5M120A.SYS", folders ending in "/") with its bytes,
    // read as DOS reads them; a chain that cannot be read shows as "(broken: ...)".
    std::map<std::string, std::string> files() const;
    // fsck.fat -n's findings on the volume, "" when it finds nothing.
    std::string fsck_findings() const;
    // The volume's bytes, for comparing one state with another.
    const std::string &volume() const { return v_.bytes; }

  private:
    size_t slot_of(const std::string &path) const; // offset of the entry's 32 bytes
    std::string image_;                            // the whole disk
    fat_volume v_;
};
