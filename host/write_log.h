// The sector writes of a disk in order, as QEMU's blklogwrites driver records them
// (tools/dos-run --record-writes) and install-sim --record-writes writes them: the
// dm-log-writes format, in sectors of 512 bytes. Sector 0 is the log's superblock (QEMU fills it
// in only when the disk is flushed at its end, so it may be all zeros); from sector 1 on, each
// entry is one sector of header (the disk's sector, the count of sectors, flags, a data length,
// each a little-endian 64-bit word) followed by its count of data sectors. Entries without
// sectors (a flush, a mark) are no writes and are passed over.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

enum : size_t { WRITE_LOG_SECTOR = 512 };

struct sector_write {
    uint64_t sector;  // the first sector of the disk that it writes
    std::string data; // whole sectors
};

// "" when `log` holds a sequence of entries, each write in `writes` in order; else what is
// wrong with it (one line).
std::string read_write_log(const std::string &log, std::vector<sector_write> &writes);

// The bytes of one entry: its header and its data (whole sectors).
std::string write_log_entry(const sector_write &write);
// The superblock of a log of `entries` entries, as QEMU writes it at a flush.
std::string write_log_superblock(uint64_t entries);
