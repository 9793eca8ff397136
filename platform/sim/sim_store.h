// Where the model keeps a drive's directories and files. The DOS calls (sim_machine.cpp,
// sim_find.cpp) parse the paths, check what DOS refuses, count the calls and fail them on
// demand; below them each drive has a store that only holds entries and bytes and does what a
// call asks of it: a host folder (sim_host_store.cpp; the distribution, and drive C by default)
// or a FAT16 disk image (sim_image_store.cpp; drive C with --c-image), which keeps its entries,
// chains and free clusters as MS-DOS 4.00 does and writes its sectors in MS-DOS's order.
#pragma once
#include <memory>
#include <stdint.h>
#include <string>
#include <vector>

#include "sim_machine.h"

// What a store's file does for the handle calls. Positions and counts are the caller's; the
// store only moves bytes and clusters.
class store_file {
  public:
    virtual ~store_file() = default;
    // Bytes read at `position` (no more than the file holds), or -1 with a DOS error.
    virtual int read(uint32_t position, void *buffer, uint16_t count, uint16_t &error) = 0;
    // Bytes written at `position`: what fits on the drive, all of `count` when it does; -1 with
    // a DOS error.
    virtual int write(uint32_t position, const void *buffer, uint16_t count, uint16_t &error) = 0;
    // A write of no bytes: the file ends at `size`, its clusters beyond given back.
    virtual void truncate(uint32_t size) = 0;
    virtual uint32_t size() const = 0;
    // The close: with `keep`, the directory entry takes the file's size and first cluster (and
    // DOS writes out its buffers); without it, what was written since the open is lost: the
    // entry keeps what it had, and the file goes back to that size.
    virtual void close(bool keep) = 0;
};

class drive_store {
  public:
    virtual ~drive_store() = default;
    // The entries of a directory in directory order, as DOS walks them: "." and ".." of a
    // subdirectory and the root's volume label included, free slots left out.
    virtual std::vector<sim_entry> list(const sim_dir &dir) = 0;
    // The directory that an entry of `dir` names (an image's folder at cluster 0 is the root, as
    // DOS takes it).
    virtual sim_dir child(const sim_dir &dir, const sim_entry &entry) = 0;
    // A new entry fits into `dir` (a root directory has a fixed number of them).
    virtual bool room_for_entry(const sim_dir &dir) = 0;
    // Free clusters (-1: no limit), the cluster's bytes, the clusters in all.
    virtual long long free_clusters() = 0;
    virtual uint32_t cluster_size() = 0;
    virtual long long total_clusters() = 0;
    // 36h asks for the free space (MS-DOS counts the free clusters through its buffers once).
    virtual void note_free_space_query() {}

    // The calls; each gives 0 or a DOS error code.
    virtual uint16_t make_directory(const sim_dir &dir, const std::string &name) = 0;
    virtual uint16_t remove(const sim_dir &dir, const sim_entry &entry) = 0;
    virtual uint16_t rename(const sim_dir &from_dir, const sim_entry &entry, const sim_dir &to_dir,
                            const std::string &name) = 0;
    // A new file, or an existing one (`existing`) emptied: its chain given back.
    virtual uint16_t create(const sim_dir &dir, const std::string &name, uint8_t attrib,
                            const sim_entry *existing, std::unique_ptr<store_file> &file) = 0;
    virtual uint16_t open(const sim_dir &dir, const sim_entry &entry, uint8_t mode,
                          std::unique_ptr<store_file> &file) = 0;
    // 0Dh: what waits in DOS's buffers goes to the disk.
    virtual void flush() = 0;
    // A sector of the disk written past DOS, as INT 13h writes it (sector 0: the master boot
    // record); false where the drive has no sectors (a host folder).
    virtual bool bios_write(uint64_t, const std::string &) { return false; }
};

// The store of a host folder: drive C's (with its settings) or the current directory's (null);
// and drive C as a disk image (sim_image_store.cpp): null with `problem` when the image cannot
// be taken.
std::unique_ptr<drive_store> make_host_store(const std::string &folder, const sim_options *drive_c);
std::unique_ptr<drive_store> make_image_store(const sim_options &options, std::string &problem);

// The stores of the run: drive C, and drive A (the current directory, the distribution).
drive_store &drive_c_store();
drive_store &drive_a_store();
