// Reading a FAT12 floppy image through fat_layout: the boot sector's BIOS parameter block, the
// first FAT and the root directory. Long names (VFAT) are kept beside the short name they belong
// to; DOS itself sees only the short name.
#include "floppy_image.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "host/fat_layout.h"
#include "host/host_files.h"
#include "platform/dos.h"

// Turns a floppy image into a list of root entries and writes the usable ones to a host folder.
// read_floppy loads the whole file into image.volume, then judges each root entry by its name, by
// earlier entries and by its cluster chain. It records what it finds in the entry instead of
// failing, so one bad entry does not hide the others. extract_floppy and entry_bytes work from
// that result, so read_floppy must have succeeded first.
std::string read_floppy(const std::string &path, floppy_image &image) {
    uint64_t size = 0;
    std::string problem = regular_file_size(path, size);
    if (!problem.empty()) return problem;
    if (size > FLOPPY_IMAGE_LIMIT)
        return std::to_string(size) + " bytes, larger than a 2.88 MB floppy: not a floppy image";
    std::string bytes;
    // The limit is passed again because the file may have changed since its size was taken.
    problem = read_regular_file(path, FLOPPY_IMAGE_LIMIT, bytes);
    if (!problem.empty()) return problem;
    image = floppy_image();
    fat_volume &v = image.volume;
    problem = open_volume(std::move(bytes), v);
    if (!problem.empty()) return problem;
    if (v.g.fat_bits != 12) return "a FAT16 volume, not a FAT12 floppy image";

    image.cluster_size = v.g.cluster_bytes;
    image.total_bytes = v.g.cluster_count * v.g.cluster_bytes;
    // Data clusters are numbered from 2, so 2847 clusters run from 2 to 2848.
    for (uint32_t c = 2; c < v.g.cluster_count + 2; c++)
        if (fat_entry(v.bytes, v.g, c) == FAT_FREE) image.free_bytes += image.cluster_size;

    std::vector<fat_named_entry> entries;
    problem = read_directory(v, 0, entries);
    if (!problem.empty()) return problem;
    std::set<std::string> names;
    fat_claims claims;
    for (const fat_named_entry &n : entries) {
        const fat_dir_entry &d = n.entry;
        if (d.attrib & ATTR_VOLUME) {
            image.label = dos_name_of(d.name11);
            continue;
        }
        floppy_entry e;
        e.name11 = d.name11;
        e.dos_name = dos_name_of(d.name11);
        e.long_name = n.long_name;
        e.attrib = d.attrib;
        e.time = d.time;
        e.date = d.date;
        e.name_problem = name_problem(d.name11);
        // The name is recorded even when the entry proves unusable, so a later entry with the same
        // 11 bytes still counts as a duplicate.
        e.duplicate = !names.insert(e.name11).second;
        bool folder = d.attrib & DOS_ATTR_DIRECTORY;
        // A folder keeps size 0, so its chain is not held to any byte count.
        if (!folder) e.size = d.size;
        e.chain_problem = cluster_chain(v.bytes, v.g, d.first_cluster, e.size, e.chain);
        // Only a sound chain claims clusters; where two meet, the entry earlier in the directory
        // keeps them and the later one gets the problem.
        if (e.chain_problem.empty())
            e.chain_problem = claim_clusters(claims, v.g, e.chain, e.dos_name);
        image.root.push_back(e);
    }
    return "";
}

std::string entry_bytes(const floppy_image &image, const floppy_entry &e) {
    return chain_bytes(image.volume, e.chain, e.size);
}

// Tests the same three conditions as usable(), and reports only the first that applies: chain,
// name, then duplicate.
std::string left_out_reason(const floppy_entry &e) {
    if (!e.chain_problem.empty())
        return e.chain_problem + ": the image is damaged; the PC model leaves the entry out";
    if (!e.name_problem.empty())
        return e.name_problem + ", which DOS could not have written; the PC model leaves the "
                                "entry out";
    if (e.duplicate)
        return "a second entry of this name; DOS finds and opens only the first, and so does the "
               "PC model";
    return "";
}

std::string extract_floppy(const floppy_image &image, const std::string &dir) {
    for (const floppy_entry &e : image.root) {
        // Only names that DOS could have written, each once: never a path.
        if (!e.usable()) continue;
        std::string host = dir + "/" + e.dos_name;
        mode_t mode = host_mode_of(e.attrib, e.attrib & DOS_ATTR_DIRECTORY);
        if (e.attrib & DOS_ATTR_DIRECTORY) {
            // chmod follows because mkdir's mode is cut by the umask.
            if (mkdir(host.c_str(), 0700) != 0 || chmod(host.c_str(), mode) != 0)
                return printable_name(host) + ": cannot make the folder (" + std::strerror(errno) +
                       ")";
            continue;
        }
        std::string bytes = entry_bytes(image, e);
        // Fails if the name already exists, which is why `dir` must be fresh; files written before
        // a failure stay there.
        std::string failure = write_new_file(host, bytes);
        if (!failure.empty()) return printable_name(host) + ": cannot be written (" + failure + ")";
        struct utimbuf times;
        // Set after the contents, since writing would move the modification time to now.
        times.actime = times.modtime = host_time_of(e.date, e.time);
        utime(host.c_str(), &times);
        chmod(host.c_str(), mode);
    }
    return "";
}
