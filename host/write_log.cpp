#include "write_log.h"

namespace {

const size_t SECTOR = WRITE_LOG_SECTOR;
const uint64_t SUPERBLOCK_MAGIC = 0x6a736677737872ull; // "rxswfsj"
const uint64_t LOG_VERSION = 1;
enum : uint64_t {
    FLAG_FLUSH = 1,
    FLAG_FUA = 2,
    FLAG_DISCARD = 4,
    FLAG_MARK = 8,
    FLAG_METADATA = 16
};
// Header and superblock offsets: sector, count, flags, data length; magic, version, entries,
// sector size.
enum : size_t { AT_SECTOR = 0, AT_COUNT = 8, AT_FLAGS = 16, AT_ENTRIES = 16, AT_SECTOR_SIZE = 24 };

uint64_t word64(const std::string &bytes, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = v << 8 | (uint8_t)bytes[at + (size_t)i];
    return v;
}

void put_word64(std::string &bytes, size_t at, uint64_t v, int size = 8) {
    for (int i = 0; i < size; i++, v >>= 8)
        bytes[at + (size_t)i] = (char)(v & 0xFF);
}

} // namespace

std::string read_write_log(const std::string &log, std::vector<sector_write> &writes) {
    writes.clear();
    if (log.size() % SECTOR != 0) return "not a whole number of 512-byte sectors";
    if (log.size() < SECTOR) return "no superblock";
    uint64_t magic = word64(log, 0);
    if (magic != 0 && magic != SUPERBLOCK_MAGIC) return "no write log (an unknown superblock)";
    for (size_t at = SECTOR; at < log.size();) {
        uint64_t sector = word64(log, at + AT_SECTOR), count = word64(log, at + AT_COUNT),
                 flags = word64(log, at + AT_FLAGS);
        if (sector == 0 && count == 0 && flags == 0) break; // the end of what was logged
        if (flags & ~(FLAG_FLUSH | FLAG_FUA | FLAG_DISCARD | FLAG_MARK | FLAG_METADATA))
            return "entry " + std::to_string(writes.size() + 1) + ": unknown flags";
        if (flags & FLAG_DISCARD)
            return "entry " + std::to_string(writes.size() + 1) +
                   ": a discard, whose sectors the log does not hold";
        at += SECTOR;
        if (count > (log.size() - at) / SECTOR)
            return "the log ends inside the data of write " + std::to_string(writes.size() + 1);
        if (count > 0) writes.push_back({sector, log.substr(at, count * SECTOR)});
        at += count * SECTOR;
    }
    return "";
}

std::string write_log_entry(const sector_write &write) {
    std::string header(SECTOR, '\0');
    put_word64(header, AT_SECTOR, write.sector);
    put_word64(header, AT_COUNT, write.data.size() / SECTOR);
    return header + write.data;
}

std::string write_log_superblock(uint64_t entries) {
    std::string block(SECTOR, '\0');
    put_word64(block, 0, SUPERBLOCK_MAGIC);
    put_word64(block, 8, LOG_VERSION);
    put_word64(block, AT_ENTRIES, entries);
    put_word64(block, AT_SECTOR_SIZE, SECTOR, 4);
    return block;
}
