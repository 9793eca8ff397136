// DOS's sector buffers in front of drive C's disk image, as MS-DOS 4.00 keeps them, and so the
// order in which the sectors of each call reach the disk: what matters for a power cut.
//
// - FAT and directory sectors, and data sectors that a read or write covers only in part, pass
//   through 20 buffers (BUFFERS=20, the configuration that tools/dos-run boots DOS with), kept
//   in the order of their last use. A sector that needs a buffer when all are taken gets the
//   least recently used one, which is written first if it was changed.
// - A write writes the data sectors that it covers whole at once, past the buffers. A sector of
//   a file past its end is not read first: what the write does not cover is what the buffer held
//   before (a sector of drive C that the model knows, or, for a buffer not used on drive C since
//   the start, the sector's own old bytes, where DOS has what it last read of another drive).
// - When DOS writes out its buffers (after a create, a delete, a rename, a mkdir and the close of
//   a written file, and for 0Dh), every changed one is written, the least recently used first. A
//   FAT sector is written to the first FAT and then to each copy. 0Dh frees every buffer too.
#pragma once
#include <functional>
#include <stdint.h>
#include <string>
#include <vector>

class dos_buffers {
  public:
    enum : uint32_t { COUNT = 20 };
    // `write` puts a sector of the volume onto the disk, `read` gives its bytes as the model
    // holds them; the FAT's sectors are first..first+count of the first FAT, each copy
    // `fat_sectors` further on.
    dos_buffers(std::function<void(uint32_t sector)> write,
                std::function<std::string(uint32_t sector)> read, uint32_t first_fat_sector,
                uint32_t fat_sectors, uint32_t fat_count);

    // DOS reads (`change` false) or changes a sector through its buffers.
    void use(uint32_t sector, bool change);
    // DOS takes a buffer for a sector without reading it, and changes it: the bytes that the
    // buffer held ("" when the sector is in a buffer already, or the buffer's bytes are not
    // known).
    std::string use_unread(uint32_t sector);
    // A data sector that a write covers whole goes to the disk at once.
    void write_through(uint32_t sector);
    // Every changed buffer to the disk, in the order of last use.
    void write_out();
    // 0Dh: written out, and every buffer free (holding what it held).
    void write_out_and_free();

  private:
    struct buffer {
        int64_t sector = -1; // -1: free
        bool changed = false;
        std::string held; // a free buffer's bytes, "" when not known
    };
    void put(uint32_t sector);
    // The buffer that holds the sector, moved to the end; or the least recently used one given to
    // it (written first if changed), with the bytes it held.
    buffer &take(uint32_t sector, bool &found, std::string &held);

    std::function<void(uint32_t)> write_;
    std::function<std::string(uint32_t)> read_;
    uint32_t first_fat_, fat_sectors_, fat_count_;
    std::vector<buffer> buffers_; // least recently used first
};
