// Drive C as a disk image, for the PC model (install-sim --c-image) and the real kernels
// (tools/dos-run --c-image) alike: made as dos-run makes its drive C (tools/dos/disk.sh, in
// MS-DOS 4.00's format, which FreeDOS reads too), with files put on it by mtools, and then changed
// through the FAT module into the states that a power cut leaves: an entry whose chain the FAT
// calls free, two files on one cluster, a folder at cluster 0, a folder whose cluster is free and
// holds old text.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/fat_layout.h"
#include "host/write_log.h"

// A drive C of `cylinders` x 16 heads x 63 sectors, 16 MB by default, as dos-run makes it (one
// FAT16 partition from sector 63, 2 KB clusters, label DRIVEC; 17 cylinders, 8.5 MB, are the
// fewest that still make FAT16) at `image`, holding the files and folders of `from` (a host
// folder, names as DOS names, "" for none), put on in name order. Throws when the tools fail.
void make_c_image(const std::string &image, const std::string &from = "", int cylinders = 32);

// An image read whole; its volume changed in memory and written back by save().
class c_image {
  public:
    explicit c_image(const std::string &path);
    void save() const;

    // The entry of a path of drive C ("RUV\\QZ5M120A.NEW"); throws when there is none.
    fat_named_entry entry(const std::string &path) const;
    // The entry written back into its slot.
    void put(const fat_named_entry &e);
    // A new entry in the first free slot of a folder (its first cluster, 0 the root).
    fat_named_entry add(uint16_t folder, const fat_dir_entry &e);
    std::vector<uint32_t> chain(uint16_t first) const;
    uint16_t fat(uint32_t cluster) const;
    void set_fat(uint32_t cluster, uint16_t value);
    // A cluster's bytes.
    std::string cluster(uint32_t c) const;
    void put_cluster(uint32_t c, const std::string &bytes);
    uint32_t free_clusters() const;
    // Every file and folder by its path, as read_drive gives a folder: "RUV/" for a folder,
    // "CONFIG.SYS [R]" with its attribute letters; a file whose chain cannot be read under its
    // path with "(unreadable: why)" as its bytes.
    std::map<std::string, std::string> files() const;
    // What fsck.fat would find: a chain broken, shared or longer than its file, a cluster that no
    // chain holds (lost), the FATs differing; "" for a sound volume.
    std::string problems() const;

    const fat_geometry &g() const { return v_.g; }
    uint64_t volume_sector() const { return offset_ / 512; }

  private:
    std::string path_, disk_;
    uint64_t offset_ = 0;
    fat_volume v_;
};

// The states a power cut leaves, each on a drive C with the CONFIG.SYS of 186 bytes of the
// power-cut lane's config-200 case:
// - dangling: C:\RUV\QZ5M120A.NEW, 40000 bytes of 'D', its entry whole (first cluster and size)
//   and its chain free in the FAT: the clusters, the first free ones, still hold its bytes;
// - shared: C:\A.TXT (1400 bytes of numbered lines) and C:\B.TXT, an entry of the same first
//   cluster and size;
// - folder_at_0: C:\RUV, a folder entry whose first cluster is 0;
// - folder_on_free: C:\RUV, a folder entry whose first cluster the FAT calls free and which
//   holds the text of a deleted file (lines of old DEVICE= settings), with no free slot in it;
//   and the next free cluster after it, holding the end of that text.
enum class cut_state { dangling, shared, folder_at_0, folder_on_free };
void make_cut_state(const std::string &image, cut_state state);
extern const char *const CONFIG_SYS_186;

// A write log as the calls of FATCALLS.COM and fat-calls-sim divide it (their marks): for each
// call (from [1]; [0] holds what came before the first), its writes by what they hit on the
// volume of `base` ("FAT1+0", "FAT2+0", "root+0", "cl70.1": cluster 70, its sector 1; "boot"),
// apart by blanks. Throws on a log that cannot be read.
std::vector<std::string> writes_by_call(const std::string &base, const std::string &log);
