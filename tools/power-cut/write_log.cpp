/*
 * Walks a write log held in memory one header sector at a time and copies out the data of its
 * writes in log order, stopping with one line of text at the first entry it cannot take.
 */
#include "write_log.h"

namespace {

const size_t SECTOR = 512;
const uint64_t SUPERBLOCK_MAGIC = 0x6a736677737872ull; // "rxswfsj"
enum : uint64_t {
    FLAG_FLUSH = 1,
    FLAG_FUA = 2,
    FLAG_DISCARD = 4,
    FLAG_MARK = 8,
    FLAG_METADATA = 16
};

// The highest byte goes in first, so bytes 01 02 and six zeros give 0x0201.
uint64_t word64(const std::string &bytes, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = v << 8 | (uint8_t)bytes[at + (size_t)i];
    return v;
}

} // namespace

std::string read_write_log(const std::string &log, std::vector<sector_write> &writes) {
    writes.clear();
    if (log.size() % SECTOR != 0) return "not a whole number of 512-byte sectors";
    if (log.size() < SECTOR) return "no superblock";
    uint64_t magic = word64(log, 0);
    if (magic != 0 && magic != SUPERBLOCK_MAGIC) return "no write log (an unknown superblock)";
    // `at` and the log's size are both multiples of 512, so a whole header sector is there to
    // read.
    for (size_t at = SECTOR; at < log.size();) {
        uint64_t sector = word64(log, at), count = word64(log, at + 8),
                 flags = word64(log, at + 16);
        if (sector == 0 && count == 0 && flags == 0) break; // the end of what was logged
        if (flags & ~(FLAG_FLUSH | FLAG_FUA | FLAG_DISCARD | FLAG_MARK | FLAG_METADATA))
            return "entry " + std::to_string(writes.size() + 1) + ": unknown flags";
        if (flags & FLAG_DISCARD)
            return "entry " + std::to_string(writes.size() + 1) +
                   ": a discard, whose sectors the log does not hold";
        at += SECTOR;
        // Dividing the space left, not multiplying `count`, keeps a huge count from wrapping round
        // and passing.
        if (count > (log.size() - at) / SECTOR)
            return "the log ends inside the data of write " + std::to_string(writes.size() + 1);
        if (count > 0) writes.push_back({sector, log.substr(at, count * SECTOR)});
        at += count * SECTOR;
    }
    return "";
}
