// The FAT file system as DOS lays it out on a disk: the boot sector's BIOS parameter block, the
// file allocation table (12 or 16 bits an entry), the 32-byte directory entry with its DOS date
// and time, and the attributes. The floppy reader (floppy_image), ruvdist's floppy writer and the
// fat-image tool all go through this one description; it also holds the one mapping between DOS
// attributes and the host file modes in which the PC model keeps them.
#pragma once
#include <ctime>
#include <stdint.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "host/printable.h"

// ---- Boot sector ----

// Offsets in the boot sector.
enum : size_t {
    BOOT_JUMP = 0,
    BOOT_OEM_NAME = 3, // 8 bytes
    BPB_SECTOR_SIZE = 11,
    BPB_CLUSTER_SECTORS = 13,
    BPB_RESERVED_SECTORS = 14,
    BPB_FAT_COUNT = 16,
    BPB_ROOT_ENTRIES = 17,
    BPB_SECTORS = 19, // 0: the 32-bit count at BPB_LARGE_SECTORS
    BPB_MEDIA = 21,
    BPB_FAT_SECTORS = 22,
    BPB_TRACK_SECTORS = 24,
    BPB_HEADS = 26,
    BPB_HIDDEN_SECTORS = 28,
    BPB_LARGE_SECTORS = 32,
    BOOT_DRIVE = 36,
    BOOT_EXTENDED_SIGNATURE = 38, // 29h: serial number, label and file system name follow
    BOOT_SERIAL = 39,
    BOOT_LABEL = 43,   // 11 bytes
    BOOT_FS_TYPE = 54, // 8 bytes
    BOOT_CODE = 62,    // up to the signature
    BOOT_SIGNATURE = 510,
};
enum : uint8_t { BOOT_EXTENDED = 0x29 };

struct fat_bpb {
    uint16_t sector_size = 512;
    uint8_t cluster_sectors = 1;
    uint16_t reserved_sectors = 1;
    uint8_t fat_count = 2;
    uint16_t root_entries = 224;
    uint32_t sectors = 0; // the whole volume
    uint8_t media = 0xF0;
    uint16_t fat_sectors = 0;
    uint16_t track_sectors = 18, heads = 2;
};
fat_bpb read_bpb(const std::string &volume);
void write_bpb(std::string &volume, const fat_bpb &bpb);

// Where things lie in a volume, in bytes from its start, as the parameter block gives them.
struct fat_geometry {
    uint32_t sector_size, cluster_bytes;
    uint32_t fat_start, fat_bytes, fat_count;
    uint32_t root_start, root_entries;
    uint32_t data_start;
    uint32_t cluster_count; // data clusters, numbered 2 to cluster_count + 1
    int fat_bits;           // 12 or 16, from the cluster count as DOS decides it
};
// "" when the block describes a FAT12 or FAT16 volume of at most `volume_bytes`, else what is
// wrong (one line).
std::string geometry_of(const fat_bpb &bpb, uint64_t volume_bytes, fat_geometry &g);

// ---- The hard disk: its master boot record ----

// Where the first primary partition of a disk of `disk_bytes` starts, in bytes, from its master
// boot record (at least its first sector): "" or what the record lacks (its signature, a first
// partition inside the disk), as tools/dos/disk.sh writes it (sector 63).
std::string first_partition(const std::string &boot_record, uint64_t disk_bytes, uint64_t &offset);

// ---- File allocation table ----

enum : uint16_t { FAT_FREE = 0, FAT_BAD = 0xFFF7, FAT_END = 0xFFFF }; // as FAT16 writes them

// A cluster's entry in the first FAT (FAT12 entries widened: FF7h reads as FAT_BAD, FF8h-FFFh
// as FAT_END).
uint16_t fat_entry(const std::string &volume, const fat_geometry &g, uint32_t cluster);
// An entry that ends a chain: FFF8h-FFFFh (FAT12's FF8h-FFFh, as fat_entry widens them).
bool fat_chain_end(uint16_t entry);
// Sets a cluster's entry in every FAT.
void set_fat_entry(std::string &volume, const fat_geometry &g, uint32_t cluster, uint16_t value);
// The clusters of the chain from `first` (0: none) to its end, which must hold `size` bytes; ""
// or how it is broken: it loops, leads to a free or bad cluster or out of the volume's clusters,
// or ends before its bytes. Every cluster is looked at once, however the FAT is made.
std::string cluster_chain(const std::string &volume, const fat_geometry &g, uint32_t first,
                          uint32_t size, std::vector<uint32_t> &chain);
uint32_t cluster_offset(const fat_geometry &g, uint32_t cluster);
// The byte of a cluster's entry in the first FAT.
uint32_t fat_entry_offset(const fat_geometry &g, uint32_t cluster);
// The clusters that the FAT marks free.
uint32_t free_cluster_count(const std::string &volume, const fat_geometry &g);
// Marks free clusters bad, from the top of the FAT down, until `keep` remain free (DOS allocates
// from the bottom up, so the low ones stay for the files); "" or how many there are when fewer.
std::string leave_free_clusters(std::string &volume, const fat_geometry &g, uint64_t keep);

// Which file of a volume has each cluster, so that two chains that meet are found.
struct fat_claims {
    std::vector<int32_t> owner; // by cluster: an index into `names`, or -1
    std::vector<std::string> names;
};
// Gives the chain's clusters to `name`; "" or the cluster that another file has already
// ("shares cluster 7 with QZ5M120A.SYS").
std::string claim_clusters(fat_claims &claims, const fat_geometry &g,
                           const std::vector<uint32_t> &chain, const std::string &name);

// ---- Directory entries ----

enum : size_t { DIR_ENTRY_SIZE = 32 };
enum : uint8_t {
    SLOT_END = 0x00,     // first name byte: no entries follow
    SLOT_DELETED = 0xE5, // first name byte: a free slot
    SLOT_E5 = 0x05,      // first name byte: a name that begins with the byte E5h
    ATTR_VOLUME = 0x08,
    ATTR_LONG_NAME = 0x0F, // a slot of a VFAT long name
};

struct fat_dir_entry {
    std::string name11; // the 11 bytes as stored: base and extension padded with blanks
    uint8_t attrib = 0;
    uint16_t time = 0, date = 0; // of the last write
    uint16_t first_cluster = 0;
    uint32_t size = 0;
};
fat_dir_entry read_dir_entry(const std::string &slot);
// The 32 bytes of an entry; creation and last access take the write date (as later DOS and
// mtools write them), or, as MS-DOS 4.00 writes an entry, the ten bytes after the attribute
// stay zero.
std::string dir_entry_bytes(const fat_dir_entry &e, bool creation_dates = true);

// The 11 stored bytes of a DOS name "NAME.EXT".
std::string name11_of(const std::string &dos_name);
// The name as DOS reports it, "NAME.EXT" or "NAME": blanks at the ends of both parts dropped, a
// leading 05h read as E5h. Its bytes are those stored (a NUL or a slash included).
std::string dos_name_of(const std::string &name11);
// "" for a name that DOS itself could have written, else what it holds that DOS never writes ("a
// path separator in its name"); a blank inside the name is left to `has_inner_blank`.
std::string name_problem(const std::string &name11);
// A character that DOS allows in a short name: upper-case letters, digits, !#$%&'()-@^_`{}~ and
// the code page's bytes from 80h; not the blank.
bool dos_name_char(uint8_t c);
// A blank inside the base name or the extension, as in "QZ5M 12A.SYS".
bool has_inner_blank(const std::string &name11);
// DOS's case: A-Z and a-z only, every other byte kept.
std::string upper(std::string text);
std::string lower(std::string text);
// The padding of a name's part gone: "QZ5M    " as "QZ5M".
std::string without_trailing_blanks(const std::string &text);

// The checksum of an 11-byte short name that its long-name slots carry.
uint8_t short_name_sum(const std::string &name11);
// The 13 characters of one long-name slot, as ASCII ('?' for anything else).
std::string long_name_part(const std::string &slot);

// ---- Reading a volume ----

struct fat_volume {
    std::string bytes; // the whole volume, from its boot sector
    fat_geometry g;
};
// "" when `bytes` hold a FAT12 or FAT16 volume, else what they are not (one line).
std::string open_volume(std::string bytes, fat_volume &v);

struct fat_named_entry {
    fat_dir_entry entry;
    std::string long_name; // the VFAT long name stored with it, "" when there is none
    uint32_t slot = 0;     // the byte of its slot in the volume
};
// A directory's entries in directory order (`first_cluster` 0: the root), the volume label
// included; without free, long-name, "." and ".." slots. "" or where it breaks off.
std::string read_directory(const fat_volume &v, uint16_t first_cluster,
                           std::vector<fat_named_entry> &entries);
// A file's bytes; "" or why they cannot all be read.
std::string read_file_bytes(const fat_volume &v, const fat_dir_entry &e, std::string &bytes);
// The first `size` bytes of a chain's clusters.
std::string chain_bytes(const fat_volume &v, const std::vector<uint32_t> &chain, uint32_t size);

// ---- Dates and attributes ----

// A host time as DOS stores it, in local time (or in UTC), clamped to what a FAT date holds:
// 1 January 1980 00:00:00 to 31 December 2107 23:59:58.
void dos_date_time(time_t t, uint16_t &date, uint16_t &time, bool utc = false);
time_t host_time_of(uint16_t date, uint16_t time);

// The PC model keeps a file's DOS attributes in its host mode: read-only is an owner-write bit
// that is clear, hidden the sticky bit, system the set-group-ID bit.
mode_t host_mode_of(uint8_t attrib, bool directory);
uint8_t dos_attributes_of(mode_t mode); // read-only, hidden, system and directory
