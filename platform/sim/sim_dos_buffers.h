// DOS's sector buffers in front of drive C's disk image, as MS-DOS 4.00 keeps them, and so the
// order in which the sectors of each call reach the disk: what matters for a power cut.
//
// - FAT and directory sectors, and data sectors that a read or write covers only in part, pass
//   through 20 buffers (BUFFERS=20, the configuration that tools/dos-run boots DOS with), kept
//   in the order of their last use. A sector that needs a buffer when all are taken gets the
//   least recently used one, which is written first if it was changed.
// - A write writes the data sectors that it covers whole at once, past the buffers.
// - When DOS writes out its buffers (after a create, a delete, a rename, a mkdir and the close of
//   a written file, and for 0Dh), every changed one is written, the least recently used first. A
//   FAT sector is written to the first FAT and then to each copy.
#pragma once
#include <functional>
#include <stdint.h>
#include <vector>

class dos_buffers {
  public:
    enum : uint32_t { COUNT = 20 };
    // `write` puts a sector of the volume onto the disk; the FAT's sectors are first..first+count
    // of the first FAT, each copy `fat_sectors` further on.
    dos_buffers(std::function<void(uint32_t sector)> write, uint32_t first_fat_sector,
                uint32_t fat_sectors, uint32_t fat_count)
        : write_(std::move(write)), first_fat_(first_fat_sector), fat_sectors_(fat_sectors),
          fat_count_(fat_count) {}

    // DOS reads (`change` false) or changes a sector through its buffers.
    void use(uint32_t sector, bool change);
    // A data sector that a write covers whole goes to the disk at once.
    void write_through(uint32_t sector);
    // Every changed buffer to the disk, in the order of last use.
    void write_out();
    // 0Dh: written out, and every buffer free.
    void write_out_and_free();

  private:
    struct buffer {
        uint32_t sector;
        bool changed;
    };
    void put(uint32_t sector);

    std::function<void(uint32_t)> write_;
    uint32_t first_fat_, fat_sectors_, fat_count_;
    std::vector<buffer> buffers_; // least recently used first
};
