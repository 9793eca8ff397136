#include "fat_layout.h"

#include <algorithm>
#include <sys/stat.h>

#include "host/printable.h"
#include "platform/dos.h"

namespace {

uint16_t word_at(const std::string &b, size_t at) {
    return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8);
}
uint32_t long_at(const std::string &b, size_t at) {
    return word_at(b, at) | (uint32_t)word_at(b, at + 2) << 16;
}
void put_word(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)v;
    b[at + 1] = (char)(v >> 8);
}
void put_long(std::string &b, size_t at, uint32_t v) {
    put_word(b, at, (uint16_t)v);
    put_word(b, at + 2, (uint16_t)(v >> 16));
}

// Entry offsets in a directory slot.
enum : size_t {
    DIR_ATTRIB = 11,
    DIR_CREATED_TIME = 14,
    DIR_CREATED_DATE = 16,
    DIR_ACCESS_DATE = 18,
    DIR_WRITE_TIME = 22,
    DIR_WRITE_DATE = 24,
    DIR_FIRST_CLUSTER = 26,
    DIR_SIZE = 28,
};

// Below this many clusters DOS takes a volume for FAT12, below the second for FAT16.
enum : uint32_t { FAT12_CLUSTERS = 4085, FAT16_CLUSTERS = 65525 };

bool power_of_two(uint32_t v) {
    return v && !(v & (v - 1));
}

} // namespace

// ---- Boot sector ----

fat_bpb read_bpb(const std::string &v) {
    fat_bpb b;
    b.sector_size = word_at(v, BPB_SECTOR_SIZE);
    b.cluster_sectors = (uint8_t)v[BPB_CLUSTER_SECTORS];
    b.reserved_sectors = word_at(v, BPB_RESERVED_SECTORS);
    b.fat_count = (uint8_t)v[BPB_FAT_COUNT];
    b.root_entries = word_at(v, BPB_ROOT_ENTRIES);
    b.sectors = word_at(v, BPB_SECTORS);
    if (b.sectors == 0) b.sectors = long_at(v, BPB_LARGE_SECTORS);
    b.media = (uint8_t)v[BPB_MEDIA];
    b.fat_sectors = word_at(v, BPB_FAT_SECTORS);
    b.track_sectors = word_at(v, BPB_TRACK_SECTORS);
    b.heads = word_at(v, BPB_HEADS);
    return b;
}

void write_bpb(std::string &v, const fat_bpb &b) {
    put_word(v, BPB_SECTOR_SIZE, b.sector_size);
    v[BPB_CLUSTER_SECTORS] = (char)b.cluster_sectors;
    put_word(v, BPB_RESERVED_SECTORS, b.reserved_sectors);
    v[BPB_FAT_COUNT] = (char)b.fat_count;
    put_word(v, BPB_ROOT_ENTRIES, b.root_entries);
    if (b.sectors <= 0xFFFF) {
        put_word(v, BPB_SECTORS, (uint16_t)b.sectors);
        put_long(v, BPB_LARGE_SECTORS, 0);
    } else {
        put_word(v, BPB_SECTORS, 0);
        put_long(v, BPB_LARGE_SECTORS, b.sectors);
    }
    v[BPB_MEDIA] = (char)b.media;
    put_word(v, BPB_FAT_SECTORS, b.fat_sectors);
    put_word(v, BPB_TRACK_SECTORS, b.track_sectors);
    put_word(v, BPB_HEADS, b.heads);
}

std::string geometry_of(const fat_bpb &b, uint64_t volume_bytes, fat_geometry &g) {
    bool sizes = b.sector_size >= 128 && b.sector_size <= 4096 && power_of_two(b.sector_size) &&
                 power_of_two(b.cluster_sectors);
    if (!sizes || !b.reserved_sectors || !b.fat_count || !b.root_entries || !b.fat_sectors ||
        !b.sectors)
        return "no FAT boot sector (BIOS parameter block): not a floppy image";
    uint32_t root_sectors = (b.root_entries * DIR_ENTRY_SIZE + b.sector_size - 1) / b.sector_size;
    uint64_t data = b.reserved_sectors + (uint64_t)b.fat_count * b.fat_sectors + root_sectors;
    if (data >= b.sectors) return "its BIOS parameter block leaves no room for data";
    if ((uint64_t)b.sectors * b.sector_size > volume_bytes)
        return "shorter than its BIOS parameter block says (" + std::to_string(b.sectors) +
               " sectors)";
    g.sector_size = b.sector_size;
    g.cluster_bytes = (uint32_t)b.sector_size * b.cluster_sectors;
    g.fat_start = (uint32_t)b.reserved_sectors * b.sector_size;
    g.fat_bytes = (uint32_t)b.fat_sectors * b.sector_size;
    g.fat_count = b.fat_count;
    g.root_start = (uint32_t)(b.reserved_sectors + b.fat_count * b.fat_sectors) * b.sector_size;
    g.root_entries = b.root_entries;
    g.data_start = (uint32_t)data * b.sector_size;
    g.cluster_count = (uint32_t)((b.sectors - data) / b.cluster_sectors);
    if (g.cluster_count >= FAT16_CLUSTERS) return "a FAT32 volume, neither FAT12 nor FAT16";
    g.fat_bits = g.cluster_count < FAT12_CLUSTERS ? 12 : 16;
    uint64_t fat_needs = ((uint64_t)g.cluster_count + 2) * g.fat_bits / 8 + 1;
    if (fat_needs > g.fat_bytes) return "its FAT is too small for its clusters";
    return "";
}

// ---- The hard disk: its master boot record ----

std::string first_partition(const std::string &disk, uint64_t disk_bytes, uint64_t &offset) {
    enum : size_t { MBR_PARTITIONS = 446, PARTITION_TYPE = 4, PARTITION_START = 8 };
    if (disk.size() < 512 || (uint8_t)disk[510] != 0x55 || (uint8_t)disk[511] != 0xAA)
        return "no master boot record (its signature 55h AAh missing)";
    if (disk[MBR_PARTITIONS + PARTITION_TYPE] == 0) return "no first partition in its table";
    offset = (uint64_t)long_at(disk, MBR_PARTITIONS + PARTITION_START) * 512;
    if (offset == 0 || offset >= disk_bytes) return "its first partition lies outside the disk";
    return "";
}

// ---- File allocation table ----

uint16_t fat_entry(const std::string &v, const fat_geometry &g, uint32_t cluster) {
    if (g.fat_bits == 16) return word_at(v, g.fat_start + (size_t)cluster * 2);
    uint16_t pair = word_at(v, g.fat_start + (size_t)cluster * 3 / 2);
    uint16_t value = (uint16_t)(cluster & 1 ? pair >> 4 : pair & 0x0FFF);
    return value >= 0xFF8 ? (uint16_t)FAT_END : value == 0xFF7 ? (uint16_t)FAT_BAD : value;
}

void set_fat_entry(std::string &v, const fat_geometry &g, uint32_t cluster, uint16_t value) {
    for (uint32_t f = 0; f < g.fat_count; f++) {
        size_t fat = g.fat_start + (size_t)f * g.fat_bytes;
        if (g.fat_bits == 16) {
            put_word(v, fat + (size_t)cluster * 2, value);
            continue;
        }
        size_t at = fat + (size_t)cluster * 3 / 2;
        uint16_t pair = word_at(v, at);
        value &= 0x0FFF;
        pair = (uint16_t)(cluster & 1 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | value);
        put_word(v, at, pair);
    }
}

uint32_t fat_entry_offset(const fat_geometry &g, uint32_t cluster) {
    return g.fat_start + (g.fat_bits == 16 ? cluster * 2 : cluster * 3 / 2);
}

uint32_t free_cluster_count(const std::string &v, const fat_geometry &g) {
    uint32_t free = 0;
    for (uint32_t c = 2; c < g.cluster_count + 2; c++)
        if (fat_entry(v, g, c) == FAT_FREE) free++;
    return free;
}

std::string leave_free_clusters(std::string &v, const fat_geometry &g, uint64_t keep) {
    std::vector<uint32_t> free;
    for (uint32_t c = 2; c < g.cluster_count + 2; c++)
        if (fat_entry(v, g, c) == FAT_FREE) free.push_back(c);
    if (free.size() < keep)
        return "only " + std::to_string(free.size()) + " free clusters, fewer than " +
               std::to_string(keep);
    for (size_t i = free.size(); i > keep; i--)
        set_fat_entry(v, g, free[i - 1], FAT_BAD);
    return "";
}

uint32_t cluster_offset(const fat_geometry &g, uint32_t cluster) {
    return g.data_start + (cluster - 2) * g.cluster_bytes;
}

bool fat_chain_end(uint16_t entry) {
    return entry >= 0xFFF8;
}

std::string cluster_chain(const std::string &v, const fat_geometry &g, uint32_t first,
                          uint32_t size, std::vector<uint32_t> &chain) {
    chain.clear();
    std::vector<bool> seen(g.cluster_count + 2, false);
    uint32_t cluster = first;
    uint32_t last = g.cluster_count + 1;
    while (first != 0) {
        if (cluster == FAT_FREE) return "its cluster chain leads to a free cluster";
        if (cluster == FAT_BAD) return "its cluster chain leads to a cluster marked bad";
        if (cluster < 2 || cluster > last)
            return "its cluster chain leads out of the volume, to cluster " +
                   std::to_string(cluster) + " of 2 to " + std::to_string(last);
        if (seen[cluster])
            return "its cluster chain loops back to cluster " + std::to_string(cluster);
        seen[cluster] = true;
        chain.push_back(cluster);
        uint16_t next = fat_entry(v, g, cluster);
        if (fat_chain_end(next)) break;
        cluster = next;
    }
    if ((uint64_t)chain.size() * g.cluster_bytes < size)
        return "its cluster chain ends before its " + std::to_string(size) + " bytes";
    return "";
}

std::string claim_clusters(fat_claims &claims, const fat_geometry &g,
                           const std::vector<uint32_t> &chain, const std::string &name) {
    if (claims.owner.size() < g.cluster_count + 2) claims.owner.resize(g.cluster_count + 2, -1);
    for (uint32_t c : chain)
        if (claims.owner[c] >= 0)
            return "its cluster chain shares cluster " + std::to_string(c) + " with " +
                   printable_name(claims.names[claims.owner[c]]);
    claims.names.push_back(name);
    for (uint32_t c : chain)
        claims.owner[c] = (int32_t)claims.names.size() - 1;
    return "";
}

// ---- Directory entries ----

bool dos_name_char(uint8_t c) {
    if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c && std::string("!#$%&'()-@^_`{}~").find((char)c) != std::string::npos;
}

fat_dir_entry read_dir_entry(const std::string &slot) {
    fat_dir_entry e;
    e.name11 = slot.substr(0, 11);
    e.attrib = (uint8_t)slot[DIR_ATTRIB];
    e.time = word_at(slot, DIR_WRITE_TIME);
    e.date = word_at(slot, DIR_WRITE_DATE);
    e.first_cluster = word_at(slot, DIR_FIRST_CLUSTER);
    e.size = long_at(slot, DIR_SIZE);
    return e;
}

std::string dir_entry_bytes(const fat_dir_entry &e, bool creation_dates) {
    std::string slot(DIR_ENTRY_SIZE, '\0');
    slot.replace(0, 11, (e.name11 + std::string(11, ' ')).substr(0, 11));
    slot[DIR_ATTRIB] = (char)e.attrib;
    if (creation_dates) {
        put_word(slot, DIR_CREATED_TIME, e.time);
        put_word(slot, DIR_CREATED_DATE, e.date);
        put_word(slot, DIR_ACCESS_DATE, e.date);
    }
    put_word(slot, DIR_WRITE_TIME, e.time);
    put_word(slot, DIR_WRITE_DATE, e.date);
    put_word(slot, DIR_FIRST_CLUSTER, e.first_cluster);
    put_long(slot, DIR_SIZE, e.size);
    return slot;
}

std::string name11_of(const std::string &dos_name) {
    size_t dot = dos_name.find('.');
    std::string base = dos_name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
    base.resize(8, ' ');
    ext.resize(3, ' ');
    std::string name = base + ext;
    if ((uint8_t)name[0] == SLOT_DELETED) name[0] = (char)SLOT_E5;
    return name;
}

std::string dos_name_of(const std::string &name11) {
    std::string name = name11;
    if ((uint8_t)name[0] == SLOT_E5) name[0] = (char)SLOT_DELETED;
    std::string base = without_trailing_blanks(name.substr(0, 8)),
                ext = without_trailing_blanks(name.substr(8, 3));
    return ext.empty() ? base : base + "." + ext;
}

std::string name_problem(const std::string &name11) {
    std::string name = name11;
    if ((uint8_t)name[0] == SLOT_E5) name[0] = (char)SLOT_DELETED;
    if (name.find_first_of("/\\") != std::string::npos) return "a path separator in its name";
    for (char ch : name)
        if ((uint8_t)ch < 0x20 || ch == 0x7F)
            return "a control byte (" + printable_name(std::string(1, ch)) + ") in its name";
    if (name[0] == ' ') return "a blank at the start of its name";
    for (char ch : name)
        if (ch >= 'a' && ch <= 'z') return "lower-case letters in its name";
    for (char ch : name)
        if (ch != ' ' && !dos_name_char((uint8_t)ch))
            return std::string("a '") + ch + "' in its name";
    return "";
}

bool has_inner_blank(const std::string &name11) {
    for (size_t part = 0; part < 11; part += 8) {
        size_t width = part == 0 ? 8 : 3;
        std::string s = name11.substr(part, width);
        size_t blank = s.find(' ');
        if (blank != std::string::npos && s.find_first_not_of(' ', blank) != std::string::npos)
            return true;
    }
    return false;
}

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

std::string without_trailing_blanks(const std::string &s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

uint8_t short_name_sum(const std::string &name11) {
    uint8_t sum = 0;
    for (int i = 0; i < 11; i++)
        sum = (uint8_t)(((sum & 1) << 7) + (sum >> 1) + (uint8_t)name11[i]);
    return sum;
}

std::string long_name_part(const std::string &slot) {
    static const int OFFSETS[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::string part;
    for (int offset : OFFSETS) {
        uint16_t c = word_at(slot, (size_t)offset);
        if (c == 0 || c == 0xFFFF) break;
        part += c < 0x80 ? (char)c : '?';
    }
    return part;
}

// ---- Reading a volume ----

std::string open_volume(std::string bytes, fat_volume &v) {
    if (bytes.size() < 512) return "shorter than one sector: no FAT volume";
    std::string problem = geometry_of(read_bpb(bytes), bytes.size(), v.g);
    if (problem.empty()) v.bytes = std::move(bytes);
    return problem;
}

std::string read_directory(const fat_volume &v, uint16_t first_cluster,
                           std::vector<fat_named_entry> &entries) {
    entries.clear();
    // The root has its own sectors; any other directory is a file of clusters without a size.
    std::vector<std::pair<uint32_t, uint32_t>> spans; // offset, slots
    if (first_cluster == 0) {
        spans.push_back({v.g.root_start, v.g.root_entries});
    } else {
        std::vector<uint32_t> chain;
        std::string problem = cluster_chain(v.bytes, v.g, first_cluster, 0, chain);
        if (!problem.empty()) return problem;
        for (uint32_t c : chain)
            spans.push_back({cluster_offset(v.g, c), v.g.cluster_bytes / DIR_ENTRY_SIZE});
    }
    std::string long_name;
    int long_sum = -1;
    for (auto [offset, slots] : spans) {
        for (uint32_t i = 0; i < slots; i++) {
            std::string slot = v.bytes.substr(offset + (size_t)i * DIR_ENTRY_SIZE, DIR_ENTRY_SIZE);
            uint8_t first = (uint8_t)slot[0], attrib = (uint8_t)slot[11];
            if (first == SLOT_END) return "";
            if (first == SLOT_DELETED) {
                long_sum = -1;
                continue;
            }
            if (attrib == ATTR_LONG_NAME) {
                // The slots come last part first; the first one stored has bit 6 set.
                if (first & 0x40) long_name.clear();
                long_name = long_name_part(slot) + long_name;
                long_sum = (uint8_t)slot[13];
                continue;
            }
            fat_named_entry e;
            e.entry = read_dir_entry(slot);
            e.slot = offset + i * (uint32_t)DIR_ENTRY_SIZE;
            if (long_sum == short_name_sum(e.entry.name11)) e.long_name = long_name;
            long_sum = -1;
            bool dots = e.entry.name11 == ".          " || e.entry.name11 == "..         ";
            if (first_cluster != 0 && dots && (attrib & DOS_ATTR_DIRECTORY)) continue;
            entries.push_back(e);
        }
    }
    return "";
}

std::string chain_bytes(const fat_volume &v, const std::vector<uint32_t> &chain, uint32_t size) {
    std::string bytes;
    bytes.reserve(size);
    for (uint32_t c : chain) {
        if (bytes.size() >= size) break;
        bytes.append(v.bytes, cluster_offset(v.g, c),
                     std::min<size_t>(v.g.cluster_bytes, size - bytes.size()));
    }
    return bytes;
}

std::string read_file_bytes(const fat_volume &v, const fat_dir_entry &e, std::string &bytes) {
    std::vector<uint32_t> chain;
    std::string problem = cluster_chain(v.bytes, v.g, e.first_cluster, e.size, chain);
    if (!problem.empty()) return problem;
    bytes = chain_bytes(v, chain, e.size);
    return "";
}

// ---- Dates and attributes ----

void dos_date_time(time_t t, uint16_t &date, uint16_t &time, bool utc) {
    struct tm local = {};
    if (!(utc ? gmtime_r(&t, &local) : localtime_r(&t, &local)) || local.tm_year < 80) {
        date = 1 << 5 | 1; // 1 January 1980
        time = 0;
        return;
    }
    if (local.tm_year > 207) {
        date = 127 << 9 | 12 << 5 | 31; // 31 December 2107
        time = 23 << 11 | 59 << 5 | 29;
        return;
    }
    date = (uint16_t)((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    time = (uint16_t)(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

time_t host_time_of(uint16_t date, uint16_t time) {
    struct tm t = {};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 63;
    t.tm_sec = (time & 31) * 2;
    t.tm_isdst = -1;
    return mktime(&t);
}

mode_t host_mode_of(uint8_t attrib, bool directory) {
    mode_t mode = directory ? 0755 : 0644;
    if (attrib & DOS_ATTR_READ_ONLY) mode &= ~(mode_t)0222;
    if (attrib & DOS_ATTR_HIDDEN) mode |= S_ISVTX;
    if (attrib & DOS_ATTR_SYSTEM) mode |= S_ISGID;
    return mode;
}

uint8_t dos_attributes_of(mode_t mode) {
    return (uint8_t)((mode & S_IWUSR ? 0 : DOS_ATTR_READ_ONLY) |
                     (mode & S_ISVTX ? DOS_ATTR_HIDDEN : 0) |
                     (mode & S_ISGID ? DOS_ATTR_SYSTEM : 0) |
                     (S_ISDIR(mode) ? DOS_ATTR_DIRECTORY : 0));
}
