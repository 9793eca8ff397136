// Reading a FAT12 floppy image: the boot sector's BIOS parameter block, the first FAT and the
// root directory. Long names (VFAT) are kept beside the short name they belong to; DOS itself
// sees only the short name.
#include "sim_floppy.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

#include "platform/dos.h"

namespace {

enum : uint8_t { ATTR_VOLUME = 0x08, ATTR_LONG_NAME = 0x0F };
// E5h in the first byte marks a deleted slot, so a name that really begins with E5h is stored with
// 05h there.
enum : uint8_t { SLOT_END = 0x00, SLOT_DELETED = 0xE5, SLOT_E5 = 0x05 };

// Little-endian: the bytes 00h 02h give 0200h, 512. The caller makes sure that at + 1 lies inside
// the string.
uint16_t word_at(const std::string &b, size_t at) {
    return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8);
}
uint32_t long_at(const std::string &b, size_t at) {
    return word_at(b, at) | (uint32_t)word_at(b, at + 2) << 16;
}

std::string trimmed(const std::string &s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// The checksum of an 11-byte short name that its long-name slots carry.
uint8_t short_name_sum(const char *name11) {
    // Each step rotates the sum right by one bit and adds the next byte, modulo 256: from 01h, the
    // byte 41h gives 80h + 00h + 41h = C1h.
    uint8_t sum = 0;
    for (int i = 0; i < 11; i++)
        sum = (uint8_t)(((sum & 1) << 7) + (sum >> 1) + (uint8_t)name11[i]);
    return sum;
}

// The 13 UTF-16 characters of one long-name slot, as ASCII ('?' for anything else).
std::string long_name_part(const std::string &slot) {
    // The gaps step over the slot's attribute, type and checksum (bytes 11 to 13) and its cluster
    // word (26 and 27).
    static const int OFFSETS[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::string part;
    for (int offset : OFFSETS) {
        uint16_t c = word_at(slot, (size_t)offset);
        // A zero ends the name and FFFFh fills the places after it.
        if (c == 0 || c == 0xFFFF) break;
        part += c < 0x80 ? (char)c : '?';
    }
    return part;
}

// The three starts are byte offsets into the image, not sector numbers. Data clusters are numbered
// from 2 to cluster_count + 1.
struct layout {
    uint32_t sector_size, cluster_sectors, fat_start, root_start, root_entries, data_start,
        cluster_count;
};

// Fills the layout and returns "", or returns what is wrong and leaves the layout as it was. The
// later reads of the FAT, root directory and clusters rely on the bounds checked here.
std::string read_layout(const std::string &b, layout &l) {
    if (b.size() < 512) return "shorter than one sector: not a floppy image";
    uint32_t sector = word_at(b, 11), per_cluster = (uint8_t)b[13], reserved = word_at(b, 14),
             fats = (uint8_t)b[16], root_entries = word_at(b, 17), total = word_at(b, 19),
             fat_sectors = word_at(b, 22);
    // A zero 16-bit sector count means that the count is in the 32-bit field.
    if (total == 0) total = long_at(b, 32);
    // x & (x - 1) clears the lowest set bit, so it is zero only for a power of two (or zero, which
    // is tested apart).
    bool power_of_two = sector >= 128 && sector <= 4096 && !(sector & (sector - 1)) &&
                        per_cluster && !(per_cluster & (per_cluster - 1));
    if (!power_of_two || !reserved || !fats || !root_entries || !fat_sectors || !total)
        return "no FAT boot sector (BIOS parameter block): not a floppy image";
    // Rounded up to whole sectors: 224 entries take 7168 bytes, 14 sectors of 512.
    uint32_t root_sectors = (root_entries * 32 + sector - 1) / sector;
    uint32_t data = reserved + fats * fat_sectors + root_sectors;
    if (data >= total) return "its BIOS parameter block leaves no room for data";
    // Multiplied in 64 bits, since a large sector count would overflow 32.
    if ((unsigned long long)total * sector > b.size())
        return "shorter than its BIOS parameter block says (" + std::to_string(total) + " sectors)";
    l.sector_size = sector;
    l.cluster_sectors = per_cluster;
    l.fat_start = reserved * sector;
    l.root_start = (reserved + fats * fat_sectors) * sector;
    l.root_entries = root_entries;
    l.data_start = data * sector;
    l.cluster_count = (total - data) / per_cluster;
    // The cluster count alone decides the FAT type; fat12_next can read only 12-bit entries.
    if (l.cluster_count >= 4085) return "a FAT16 or FAT32 volume, not a FAT12 floppy image";
    // An entry takes a byte and a half, and the 3 bytes are for the two reserved entries. With
    // 2847 clusters 4274 bytes are needed, and 9 sectors of 512 give 4608.
    if ((l.cluster_count * 3 + 1) / 2 + 3 > fat_sectors * sector)
        return "its FAT is too small for its clusters";
    return "";
}

// Two entries share three bytes. Cluster 2 starts at byte 3 and takes the low 12 bits of the word
// there; cluster 3 starts at byte 4 and takes the high 12 bits.
uint16_t fat12_next(const std::string &b, const layout &l, uint32_t cluster) {
    size_t at = l.fat_start + cluster * 3 / 2;
    uint16_t pair = word_at(b, at);
    return (uint16_t)(cluster & 1 ? pair >> 4 : pair & 0x0FFF);
}

std::string file_bytes(const std::string &b, const layout &l, const floppy_entry &e, uint32_t first,
                       std::string &bytes) {
    uint32_t cluster_bytes = l.sector_size * l.cluster_sectors;
    uint32_t cluster = first;
    // The size drives the loop, not the end mark: an empty file reads no cluster, and its first
    // cluster number is not looked at.
    for (uint32_t steps = 0; bytes.size() < e.size; steps++) {
        // Free entries and end marks (FF8h and up) both fall outside the valid range, as there are
        // fewer than 4085 clusters. The step count stops a chain that runs in a circle.
        if (cluster < 2 || cluster >= l.cluster_count + 2 || steps > l.cluster_count)
            return e.dos_name + ": its cluster chain ends before its " + std::to_string(e.size) +
                   " bytes";
        size_t at = l.data_start + (size_t)(cluster - 2) * cluster_bytes;
        // The last cluster is cut to the size: 1300 bytes in clusters of 512 are taken as 512, 512
        // and 276.
        bytes += b.substr(at, std::min<size_t>(cluster_bytes, e.size - bytes.size()));
        cluster = fat12_next(b, l, cluster);
    }
    return "";
}

// DOS counts years from 1980 and tm_year from 1900, hence the 80. Seconds are stored halved: 645Ch
// is 12:34:56, with 28 in the low five bits.
time_t host_time(uint16_t date, uint16_t time) {
    struct tm t = {};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 63;
    t.tm_sec = (time & 31) * 2;
    // Lets mktime find out whether summer time applies, as DOS stores plain local time.
    t.tm_isdst = -1;
    return mktime(&t);
}

} // namespace

std::string read_floppy(const std::string &path, floppy_image &image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    std::ostringstream all;
    all << in.rdbuf();
    const std::string b = all.str();
    layout l = {};
    std::string problem = read_layout(b, l);
    if (!problem.empty()) return problem;

    // Cleared only once the layout is accepted; a failure further on leaves the entries read so
    // far.
    image = floppy_image();
    image.cluster_size = l.sector_size * l.cluster_sectors;
    image.total_bytes = l.cluster_count * image.cluster_size;
    for (uint32_t c = 2; c < l.cluster_count + 2; c++)
        if (fat12_next(b, l, c) == 0) image.free_bytes += image.cluster_size;

    std::string long_name;
    // No checksum is negative, so -1 means that no long name is waiting for its short name.
    int long_sum = -1;
    for (uint32_t i = 0; i < l.root_entries; i++) {
        std::string slot = b.substr(l.root_start + i * 32, 32);
        uint8_t first = (uint8_t)slot[0], attrib = (uint8_t)slot[11];
        if (first == SLOT_END) break;
        if (first == SLOT_DELETED) {
            long_sum = -1;
            continue;
        }
        if (attrib == ATTR_LONG_NAME) {
            // The slots come last part first; the first one stored has bit 6 set.
            if (first & 0x40) long_name.clear();
            // Put in front, because the parts are stored last first.
            long_name = long_name_part(slot) + long_name;
            long_sum = (uint8_t)slot[13];
            continue;
        }
        // A long name belongs to this entry only if its checksum fits. The sum is taken over the
        // stored bytes, so it must come before 05h is turned into E5h.
        bool named = long_sum == short_name_sum(slot.data());
        long_sum = -1;
        if (first == SLOT_E5) slot[0] = (char)0xE5;
        std::string base = trimmed(slot.substr(0, 8)), ext = trimmed(slot.substr(8, 3));
        // Long-name slots have the volume bit set too, so they must be gone by this point.
        if (attrib & ATTR_VOLUME) {
            image.label = base + ext;
            continue;
        }
        floppy_entry e;
        e.dos_name = ext.empty() ? base : base + "." + ext;
        if (named) e.long_name = long_name;
        e.attrib = attrib;
        e.time = word_at(slot, 22);
        e.date = word_at(slot, 24);
        // A directory is kept as an entry only; its contents are not read.
        if (!(attrib & DOS_ATTR_DIRECTORY)) {
            e.size = long_at(slot, 28);
            problem = file_bytes(b, l, e, word_at(slot, 26), e.bytes);
            if (!problem.empty()) return problem;
        }
        image.root.push_back(e);
    }
    return "";
}

// Stops at the first failure and leaves what it has written; a directory becomes an empty folder.
std::string extract_floppy(const floppy_image &image, const std::string &dir) {
    for (const floppy_entry &e : image.root) {
        std::string host = dir + "/" + e.dos_name;
        if (e.attrib & DOS_ATTR_DIRECTORY) {
            if (mkdir(host.c_str(), 0755) != 0) return host + ": cannot make the folder";
            continue;
        }
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out << e.bytes;
        // Closing flushes the stream, so a full disk shows in the test below, and no later write
        // can change the time set next.
        out.close();
        if (!out) return host + ": cannot be written";
        struct utimbuf times;
        times.actime = times.modtime = host_time(e.date, e.time);
        utime(host.c_str(), &times);
        // Set last, after the file is written. These are the bits from which the model reads DOS
        // attributes: no owner write, sticky and set-group-ID.
        mode_t mode = e.attrib & DOS_ATTR_READ_ONLY ? 0444 : 0644;
        if (e.attrib & DOS_ATTR_HIDDEN) mode |= S_ISVTX;
        if (e.attrib & DOS_ATTR_SYSTEM) mode |= S_ISGID;
        chmod(host.c_str(), mode);
    }
    return "";
}

static std::string scratch_folder;

static void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder, ignored);
}

std::string sim_use_distribution(const std::string &path, sim_options &options) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return "no such folder or file";
    struct stat st;
    if (stat(resolved, &st) != 0) return "no such folder or file";
    options.dir_order.clear();
    if (S_ISDIR(st.st_mode)) {
        options.current_dir = resolved;
        return "";
    }
    floppy_image image;
    std::string problem = read_floppy(resolved, image);
    if (!problem.empty()) return problem;
    // mkdtemp replaces the X's in place, so this string then holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "install-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "no scratch folder for the image's files";
    if (scratch_folder.empty())
        std::atexit(remove_scratch_folder);
    else
        remove_scratch_folder(); // an earlier --dist
    // Recorded before extraction, so that the exit handler also removes a partly filled folder.
    scratch_folder = pattern;
    problem = extract_floppy(image, scratch_folder);
    if (!problem.empty()) return problem;
    options.current_dir = scratch_folder;
    for (const floppy_entry &e : image.root)
        options.dir_order.push_back(e.dos_name);
    return "";
}
