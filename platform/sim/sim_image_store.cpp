// Drive C as a FAT16 disk image (install-sim --c-image), over the FAT module: a master boot
// record and the volume of its first partition, as tools/dos-run --keep-c and tools/system-disk
// write them. The image is changed in place, sector by sector, in the order in which MS-DOS 4.00
// writes them (sim_dos_buffers.h), and each sector write can go into a write log as well
// (--record-writes, host/write_log.h), so that a power cut at any moment of a model run can be
// rebuilt as one of a kernel run is. What DOS has not written out when the run ends is not on
// the image, as on a kernel's disk that is switched off then.
//
// The calls do what MS-DOS 4.00 does (measured with tools/dos-run and a write log), also on a
// disk that a power cut left inconsistent:
// - Allocation takes free clusters upward from the one after the last it allocated (0 at the
//   start: from cluster 2), wrapping round to cluster 2; a deleted file's clusters are taken again
//   only after that.
// - A delete, and a create over an existing file, give back the chain from the entry's first
//   cluster as the FAT holds it: up to its end, or up to a free cluster (a chain the FAT already
//   calls free gives nothing back), whoever else's the clusters are.
// - A read needs every cluster of its bytes: when the chain runs into a free cluster or ends
//   before them, the read fails (general failure, 1Fh), reads nothing and stays where it was.
// - A directory is walked cluster by cluster up to the end of its chain or to a free cluster; an
//   entry that names cluster 0 as its folder is the root. A folder's cluster that holds old text
//   is taken as entries (what the text's bytes make of them).
// - A new entry takes the first free slot. A folder that has none grows by a cluster; one whose
//   chain runs into a free cluster cannot: the create fails (1Fh), after DOS has taken and
//   cleared a cluster that it then links to nothing.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/fat_layout.h"
#include "host/host_files.h"
#include "host/printable.h"
#include "host/write_log.h"
#include "platform/dos.h"
#include "sim_dos_buffers.h"
#include "sim_store.h"

namespace {

enum : uint32_t { SECTOR = 512 };
enum : uint16_t { GENERAL_FAILURE = 0x1F };
// The largest image taken: a FAT16 volume of 2 KB clusters holds at most 128 MB.
const uint64_t IMAGE_LIMIT = 512ull * 1024 * 1024;

// Entry offsets in a slot (host/fat_layout keeps the whole layout; these are the fields a DOS
// call changes in place).
enum : size_t {
    SLOT_ATTRIB = 11,
    SLOT_TIME = 22,
    SLOT_DATE = 24,
    SLOT_CLUSTER = 26,
    SLOT_SIZE = 28
};

void put16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)v;
    b[at + 1] = (char)(v >> 8);
}

class image_store;

class image_file : public store_file {
  public:
    image_file(image_store &store, uint32_t slot, uint16_t first, uint32_t size)
        : store_(store), slot_(slot), first_(first), size_(size), entry_first_(first),
          entry_size_(size) {}
    int read(uint32_t position, void *buffer, uint16_t count, uint16_t &error) override;
    int write(uint32_t position, const void *buffer, uint16_t count, uint16_t &error) override;
    void truncate(uint32_t size) override;
    uint32_t size() const override { return size_; }
    void close(bool keep) override;

  private:
    image_store &store_;
    uint32_t slot_;
    uint16_t first_;
    uint32_t size_;
    uint16_t entry_first_; // as the directory entry holds them
    uint32_t entry_size_;
    bool changed_ = false;
};

// A directory's slots as DOS walks them, up to the first slot that ends it (included).
struct slot_walk {
    std::vector<uint32_t> slots;
    bool ended = false;  // by a slot whose first byte is 00h
    bool broken = false; // its chain runs into a free cluster or out of the volume
    uint16_t last_cluster = 0;
};

class image_store : public drive_store {
  public:
    image_store(int fd, uint64_t offset, fat_volume volume, int log_fd)
        : fd_(fd), offset_(offset), v_(std::move(volume)), log_fd_(log_fd),
          buffers_(
              [this](uint32_t sector) { put_sector(sector); },
              [this](uint32_t sector) { return v_.bytes.substr((size_t)sector * SECTOR, SECTOR); },
              v_.g.fat_start / SECTOR, v_.g.fat_bytes / SECTOR, v_.g.fat_count),
          free_(free_cluster_count(v_.bytes, v_.g)) {}

    ~image_store() override {
        if (log_fd_ >= 0) {
            std::string block = write_log_superblock(log_entries_);
            if (pwrite(log_fd_, block.data(), block.size(), 0) != (ssize_t)block.size())
                machine_failure("--record-writes", sim_settings().record_writes, errno);
            ::close(log_fd_);
        }
        ::close(fd_);
    }

    // ---- The disk ----

    // A sector of the volume to the image (and the log).
    void put_sector(uint32_t sector) {
        put_disk_sector(offset_ / SECTOR + sector,
                        v_.bytes.substr((size_t)sector * SECTOR, SECTOR));
    }
    void put_disk_sector(uint64_t sector, const std::string &data) {
        if (pwrite(fd_, data.data(), SECTOR, (off_t)(sector * SECTOR)) != (ssize_t)SECTOR)
            machine_failure("--c-image", sim_settings().c_image, errno);
        if (log_fd_ < 0) return;
        std::string entry = write_log_entry({sector, data});
        if (write(log_fd_, entry.data(), entry.size()) != (ssize_t)entry.size())
            machine_failure("--record-writes", sim_settings().record_writes, errno);
        log_entries_++;
    }
    // The machine's failure, not the installer's: the run cannot go on.
    [[noreturn]] static void machine_failure(const char *option, const std::string &path,
                                             int error) {
        std::fprintf(stderr, "install-sim: %s %s: cannot be written (%s)\n", option,
                     printable_name(path).c_str(), std::strerror(error));
        std::exit(SIM_MACHINE_FAILURE);
    }

    const fat_geometry &g() const { return v_.g; }
    std::string &bytes() { return v_.bytes; }
    dos_buffers &buffers() { return buffers_; }
    static uint32_t sector_of(uint32_t byte) { return byte / SECTOR; }

    // ---- The FAT, through DOS's buffers ----

    uint16_t fat_get(uint32_t cluster) {
        buffers_.use(sector_of(fat_entry_offset(v_.g, cluster)), false);
        return fat_entry(v_.bytes, v_.g, cluster);
    }
    void fat_put(uint32_t cluster, uint16_t value) {
        uint16_t old = fat_entry(v_.bytes, v_.g, cluster);
        buffers_.use(sector_of(fat_entry_offset(v_.g, cluster)), true);
        set_fat_entry(v_.bytes, v_.g, cluster, value);
        free_ += (old != FAT_FREE && value == FAT_FREE) - (old == FAT_FREE && value != FAT_FREE);
    }
    bool in_volume(uint32_t cluster) const {
        return cluster >= 2 && cluster <= v_.g.cluster_count + 1;
    }

    // MS-DOS's allocation: upward from the cluster after the last one allocated, round to
    // cluster 2, each new cluster chained to `last` (0: the file has none yet). Gives the
    // clusters taken, as many as are free up to `count`.
    std::vector<uint16_t> allocate(uint16_t last, uint32_t count) {
        std::vector<uint16_t> taken;
        uint32_t top = v_.g.cluster_count + 1;
        uint32_t c = next_free_ > 2 && next_free_ <= top ? next_free_ : 1;
        for (uint32_t examined = 0; taken.size() < count && examined < v_.g.cluster_count;
             examined++) {
            c = c >= top ? 2 : c + 1;
            if (fat_get(c) != FAT_FREE) continue;
            fat_put(c, FAT_END);
            if (last) fat_put(last, (uint16_t)c);
            last = (uint16_t)c;
            taken.push_back((uint16_t)c);
            next_free_ = (uint16_t)c;
        }
        return taken;
    }

    // MS-DOS's release: from `first` along the FAT, each cluster freed, up to the chain's end, a
    // cluster already free or one outside the volume.
    void release(uint16_t first) {
        uint32_t c = first;
        while (in_volume(c)) {
            uint16_t next = fat_get(c);
            if (next == FAT_FREE) return;
            fat_put(c, FAT_FREE);
            if (fat_chain_end(next)) return;
            c = next;
        }
    }

    // The clusters of a chain from `first`: all of them to its end, or (want > 0) the first
    // `want`; false when it runs into a free cluster, out of the volume or ends before `want`.
    bool chain(uint16_t first, uint32_t want, std::vector<uint16_t> &clusters) {
        clusters.clear();
        uint32_t c = first;
        while (want == 0 || clusters.size() < want) {
            if (!in_volume(c) || clusters.size() > v_.g.cluster_count) return false;
            clusters.push_back((uint16_t)c);
            if (want && clusters.size() == want) return true;
            uint16_t next = fat_get(c);
            if (fat_chain_end(next)) return want == 0;
            c = next;
        }
        return true;
    }

    // ---- Directories ----

    slot_walk walk(const sim_dir &dir) {
        slot_walk w;
        auto sector = [&](uint32_t start) {
            buffers_.use(sector_of(start), false);
            for (uint32_t at = start; at < start + SECTOR; at += DIR_ENTRY_SIZE) {
                w.slots.push_back(at);
                if ((uint8_t)v_.bytes[at] == SLOT_END) return w.ended = true;
            }
            return false;
        };
        if (dir.root) {
            for (uint32_t at = v_.g.root_start; at < v_.g.data_start; at += SECTOR)
                if (sector(at)) return w;
            return w;
        }
        std::vector<bool> seen(v_.g.cluster_count + 2, false);
        uint32_t c = dir.cluster;
        while (true) {
            if (!in_volume(c) || seen[c]) {
                w.broken = true;
                return w;
            }
            seen[c] = true;
            w.last_cluster = (uint16_t)c;
            for (uint32_t at = cluster_offset(v_.g, c); at < cluster_offset(v_.g, c + 1);
                 at += SECTOR)
                if (sector(at)) return w;
            uint16_t next = fat_get(c);
            if (fat_chain_end(next)) return w;
            if (next == FAT_FREE) {
                w.broken = true;
                return w;
            }
            c = next;
        }
    }

    sim_entry entry_at(uint32_t slot) const {
        fat_dir_entry d = read_dir_entry(v_.bytes.substr(slot, DIR_ENTRY_SIZE));
        sim_entry e;
        e.name11 = d.name11;
        e.dos_name = dos_name_of(d.name11);
        e.attrib = d.attrib;
        e.directory = d.attrib & DOS_ATTR_DIRECTORY;
        e.read_only = d.attrib & DOS_ATTR_READ_ONLY;
        e.hidden = d.attrib & DOS_ATTR_HIDDEN;
        e.system = d.attrib & DOS_ATTR_SYSTEM;
        e.size = d.size;
        e.date = d.date;
        e.time = d.time;
        e.mtime = (long)host_time_of(d.date, d.time);
        e.first_cluster = d.first_cluster;
        e.slot = slot;
        return e;
    }

    std::vector<sim_entry> list(const sim_dir &dir) override {
        std::vector<sim_entry> entries;
        for (uint32_t slot : walk(dir).slots) {
            uint8_t first = (uint8_t)v_.bytes[slot];
            if (first == SLOT_END) break;
            if (first != SLOT_DELETED) entries.push_back(entry_at(slot));
        }
        return entries;
    }

    sim_dir child(const sim_dir &, const sim_entry &entry) override {
        sim_dir d;
        d.root = entry.first_cluster == 0;
        d.cluster = entry.first_cluster;
        return d;
    }

    bool room_for_entry(const sim_dir &dir) override {
        if (!dir.root) return true;
        for (uint32_t at = v_.g.root_start; at < v_.g.data_start; at += DIR_ENTRY_SIZE) {
            uint8_t first = (uint8_t)v_.bytes[at];
            if (first == SLOT_END || first == SLOT_DELETED) return true;
        }
        return false;
    }

    long long free_clusters() override { return free_; }
    uint32_t cluster_size() override { return v_.g.cluster_bytes; }
    long long total_clusters() override { return v_.g.cluster_count; }

    // MS-DOS counts the free clusters the first time it is asked, through its buffers.
    void note_free_space_query() override {
        if (counted_) return;
        counted_ = true;
        for (uint32_t at = v_.g.fat_start; at < v_.g.fat_start + v_.g.fat_bytes; at += SECTOR)
            buffers_.use(sector_of(at), false);
    }

    // A cluster cleared through the buffers, sector by sector.
    void clear_cluster(uint16_t c) {
        uint32_t start = cluster_offset(v_.g, c);
        std::fill(v_.bytes.begin() + start, v_.bytes.begin() + start + v_.g.cluster_bytes, '\0');
        for (uint32_t at = start; at < start + v_.g.cluster_bytes; at += SECTOR)
            buffers_.use(sector_of(at), true);
    }

    // The slot for a new entry of `dir`: its first free one, or the first of a new cluster.
    uint16_t new_slot(const sim_dir &dir, uint32_t &slot) {
        slot_walk w = walk(dir);
        for (uint32_t at : w.slots) {
            uint8_t first = (uint8_t)v_.bytes[at];
            if (first == SLOT_END || first == SLOT_DELETED) {
                slot = at;
                return 0;
            }
        }
        if (dir.root) return DOS_ERR_ACCESS_DENIED; // a full root (the calls look first)
        std::vector<uint16_t> got = allocate(w.broken ? 0 : w.last_cluster, 1);
        if (got.empty()) return DOS_ERR_ACCESS_DENIED;
        clear_cluster(got[0]);
        if (w.broken) return GENERAL_FAILURE;
        slot = cluster_offset(v_.g, got[0]);
        return 0;
    }

    // An entry as DOS writes it: the ten bytes after the attribute zero, the time now.
    void put_entry(uint32_t slot, const std::string &name11, uint8_t attrib, uint16_t cluster,
                   uint32_t size) {
        fat_dir_entry e;
        e.name11 = name11;
        e.attrib = attrib;
        dos_date_time(std::time(nullptr), e.date, e.time);
        e.first_cluster = cluster;
        e.size = size;
        v_.bytes.replace(slot, DIR_ENTRY_SIZE, dir_entry_bytes(e, false));
        buffers_.use(sector_of(slot), true);
    }
    void put_slot_field(uint32_t slot, size_t field, uint16_t value) {
        put16(v_.bytes, slot + field, value);
        buffers_.use(sector_of(slot), true);
    }
    // A closed file's entry: its size, first cluster and the time of the last write.
    void put_closed_entry(uint32_t slot, uint16_t first, uint32_t size) {
        uint16_t date, time;
        dos_date_time(std::time(nullptr), date, time);
        v_.bytes[slot + SLOT_ATTRIB] =
            (char)((uint8_t)v_.bytes[slot + SLOT_ATTRIB] | DOS_ATTR_ARCHIVE);
        put16(v_.bytes, slot + SLOT_TIME, time);
        put16(v_.bytes, slot + SLOT_DATE, date);
        put16(v_.bytes, slot + SLOT_CLUSTER, first);
        put16(v_.bytes, slot + SLOT_SIZE, (uint16_t)size);
        put16(v_.bytes, slot + SLOT_SIZE + 2, (uint16_t)(size >> 16));
        buffers_.use(sector_of(slot), true);
        buffers_.write_out();
    }

    // ---- The calls ----

    uint16_t make_directory(const sim_dir &dir, const std::string &name) override {
        uint32_t slot = 0;
        uint16_t error = new_slot(dir, slot);
        if (error) return error;
        // The entry first, at cluster 0; then the cluster, cleared, with "." and "..".
        put_entry(slot, name11_of(name), DOS_ATTR_DIRECTORY, 0, 0);
        buffers_.write_out();
        std::vector<uint16_t> got = allocate(0, 1);
        if (got.empty()) return DOS_ERR_ACCESS_DENIED;
        clear_cluster(got[0]);
        uint32_t start = cluster_offset(v_.g, got[0]);
        put_entry(start, ".          ", DOS_ATTR_DIRECTORY, got[0], 0);
        put_entry(start + DIR_ENTRY_SIZE, "..         ", DOS_ATTR_DIRECTORY,
                  dir.root ? 0 : dir.cluster, 0);
        put_slot_field(slot, SLOT_CLUSTER, got[0]);
        buffers_.write_out();
        return 0;
    }

    uint16_t remove(const sim_dir &, const sim_entry &entry) override {
        if (entry.first_cluster) release(entry.first_cluster);
        v_.bytes[entry.slot] = (char)SLOT_DELETED;
        buffers_.use(sector_of(entry.slot), true);
        buffers_.write_out();
        return 0;
    }

    uint16_t rename(const sim_dir &from_dir, const sim_entry &entry, const sim_dir &to_dir,
                    const std::string &name) override {
        std::string name11 = name11_of(name);
        if (from_dir.root == to_dir.root && from_dir.cluster == to_dir.cluster) {
            v_.bytes.replace(entry.slot, 11, name11);
            buffers_.use(sector_of(entry.slot), true);
            buffers_.write_out();
            return 0;
        }
        // Into another directory: the entry there first, then the old one deleted.
        uint32_t slot = 0;
        uint16_t error = new_slot(to_dir, slot);
        if (error) return error;
        v_.bytes.replace(slot, DIR_ENTRY_SIZE, v_.bytes.substr(entry.slot, DIR_ENTRY_SIZE));
        v_.bytes.replace(slot, 11, name11);
        buffers_.use(sector_of(slot), true);
        buffers_.write_out();
        buffers_.use(sector_of(slot), true);
        buffers_.write_out();
        v_.bytes[entry.slot] = (char)SLOT_DELETED;
        buffers_.use(sector_of(entry.slot), true);
        buffers_.write_out();
        return 0;
    }

    uint16_t create(const sim_dir &dir, const std::string &name, uint8_t attrib,
                    const sim_entry *existing, std::unique_ptr<store_file> &file) override {
        uint32_t slot = 0;
        if (existing) {
            // The old chain given back first, then the entry emptied.
            if (existing->first_cluster) release(existing->first_cluster);
            slot = existing->slot;
            put_entry(slot, existing->name11, (uint8_t)(attrib | DOS_ATTR_ARCHIVE), 0, 0);
        } else {
            uint16_t error = new_slot(dir, slot);
            if (error) return error;
            put_entry(slot, name11_of(name), (uint8_t)(attrib | DOS_ATTR_ARCHIVE), 0, 0);
        }
        buffers_.write_out();
        file.reset(new image_file(*this, slot, 0, 0));
        return 0;
    }

    uint16_t open(const sim_dir &, const sim_entry &entry, uint8_t,
                  std::unique_ptr<store_file> &file) override {
        file.reset(new image_file(*this, entry.slot, entry.first_cluster, entry.size));
        return 0;
    }

    void flush() override { buffers_.write_out_and_free(); }

    bool bios_write(uint64_t disk_sector, const std::string &data) override {
        put_disk_sector(disk_sector, data);
        return true;
    }

  private:
    int fd_;
    uint64_t offset_;
    fat_volume v_;
    int log_fd_;
    uint64_t log_entries_ = 0;
    dos_buffers buffers_;
    long long free_;
    uint16_t next_free_ = 0; // the last cluster allocated; 0 after the start
    bool counted_ = false;
};

// The sectors of bytes [from, to) of the data, each covered whole or in part.
template <class F> void each_sector(uint32_t from, uint32_t to, F f) {
    for (uint32_t s = from / SECTOR; s * SECTOR < to; s++) {
        uint32_t start = std::max(from, s * SECTOR), end = std::min(to, (s + 1) * SECTOR);
        f(s, start, end, end - start == SECTOR);
    }
}

int image_file::read(uint32_t position, void *buffer, uint16_t count, uint16_t &error) {
    if (position >= size_ || count == 0) return 0;
    uint32_t n = std::min<uint32_t>(count, size_ - position);
    uint32_t cluster_bytes = store_.g().cluster_bytes;
    std::vector<uint16_t> clusters;
    if (!store_.chain(first_, (position + n - 1) / cluster_bytes + 1, clusters)) {
        error = GENERAL_FAILURE;
        return -1;
    }
    char *out = (char *)buffer;
    for (uint32_t done = 0; done < n;) {
        uint32_t at = position + done;
        uint32_t c = clusters[at / cluster_bytes], within = at % cluster_bytes;
        uint32_t piece = std::min(n - done, cluster_bytes - within);
        uint32_t from = cluster_offset(store_.g(), c) + within;
        std::memcpy(out + done, store_.bytes().data() + from, piece);
        each_sector(from, from + piece, [&](uint32_t s, uint32_t, uint32_t, bool whole) {
            if (!whole) store_.buffers().use(s, false);
        });
        done += piece;
    }
    return (int)n;
}

int image_file::write(uint32_t position, const void *buffer, uint16_t count, uint16_t &error) {
    uint32_t cluster_bytes = store_.g().cluster_bytes;
    std::vector<uint16_t> clusters;
    if (first_ && !store_.chain(first_, 0, clusters)) {
        error = GENERAL_FAILURE;
        return -1;
    }
    uint64_t end = (uint64_t)position + count;
    uint64_t need = (end + cluster_bytes - 1) / cluster_bytes;
    if (need > clusters.size()) {
        uint64_t more = std::min<uint64_t>(need - clusters.size(), store_.free_clusters());
        std::vector<uint16_t> got =
            store_.allocate(clusters.empty() ? 0 : clusters.back(), (uint32_t)more);
        if (!first_ && !got.empty()) first_ = got[0];
        clusters.insert(clusters.end(), got.begin(), got.end());
    }
    uint64_t room = (uint64_t)clusters.size() * cluster_bytes;
    uint32_t fits = room <= position ? 0 : (uint32_t)std::min<uint64_t>(count, room - position);
    // Sector by sector: a whole one straight to the disk, a part through a buffer, which DOS
    // reads first only where the file had bytes.
    const char *in = (const char *)buffer;
    for (uint32_t done = 0; done < fits;) {
        uint32_t at = position + done;
        uint32_t sector_start = at / SECTOR * SECTOR;
        uint32_t piece = std::min(fits - done, sector_start + SECTOR - at);
        uint32_t to = cluster_offset(store_.g(), clusters[at / cluster_bytes]) + at % cluster_bytes;
        uint32_t s = to / SECTOR;
        if (piece == SECTOR) {
            std::memcpy(&store_.bytes()[to], in + done, piece);
            store_.buffers().write_through(s);
        } else {
            std::string held = sector_start >= size_ ? store_.buffers().use_unread(s) : "";
            if (sector_start < size_) store_.buffers().use(s, true);
            if (!held.empty()) store_.bytes().replace((size_t)s * SECTOR, SECTOR, held);
            std::memcpy(&store_.bytes()[to], in + done, piece);
        }
        done += piece;
    }
    size_ = std::max(size_, position + fits);
    changed_ = true;
    return (int)fits;
}

// DOS ends the chain at the cluster of the new size and gives back the rest.
void image_file::truncate(uint32_t size) {
    changed_ = true;
    if (size >= size_) return;
    size_ = size;
    std::vector<uint16_t> clusters;
    if (!first_) return;
    uint32_t keep = (size + store_.g().cluster_bytes - 1) / store_.g().cluster_bytes;
    if (keep == 0) {
        store_.release(first_);
        first_ = 0;
        return;
    }
    if (!store_.chain(first_, keep, clusters)) return;
    uint16_t next = store_.fat_get(clusters.back());
    if (fat_chain_end(next)) return;
    store_.fat_put(clusters.back(), FAT_END);
    store_.release(next);
}

void image_file::close(bool keep) {
    if (!changed_) return;
    if (keep) {
        store_.put_closed_entry(slot_, first_, size_);
        return;
    }
    // The entry keeps what it had: what was written since goes back to the free clusters.
    if (first_ && !entry_first_) {
        store_.release(first_);
    } else if (first_) {
        uint32_t keep_clusters =
            (entry_size_ + store_.g().cluster_bytes - 1) / store_.g().cluster_bytes;
        std::vector<uint16_t> clusters;
        if (keep_clusters && store_.chain(first_, keep_clusters, clusters)) {
            uint16_t next = store_.fat_get(clusters.back());
            if (!fat_chain_end(next)) {
                store_.fat_put(clusters.back(), FAT_END);
                store_.release(next);
            }
        }
    }
    first_ = entry_first_;
    size_ = entry_size_;
}

// The image's volume, and the free clusters that --disk-free leaves (marked in memory; written
// to the image only once the run can start).
std::string open_image(const sim_options &options, int &fd, uint64_t &offset, fat_volume &v) {
    fd = ::open(options.c_image.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
    if ((uint64_t)st.st_size > IMAGE_LIMIT) return "larger than a FAT16 disk";
    // The master boot record, then the volume read straight into place.
    std::string head(SECTOR, '\0');
    if ((uint64_t)st.st_size < SECTOR || pread(fd, &head[0], SECTOR, 0) != (ssize_t)SECTOR)
        return "no master boot record (shorter than a sector)";
    std::string problem = first_partition(head, (uint64_t)st.st_size, offset);
    if (!problem.empty()) return problem;
    if (offset % SECTOR) return "its first partition does not start at a sector";
    std::string volume((size_t)((uint64_t)st.st_size - offset), '\0');
    if (pread(fd, &volume[0], volume.size(), (off_t)offset) != (ssize_t)volume.size())
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    problem = open_volume(std::move(volume), v);
    if (!problem.empty()) return "its first partition: " + problem;
    if (v.g.fat_bits != 16 || v.g.sector_size != SECTOR)
        return "its first partition is no FAT16 volume of 512-byte sectors";
    if (options.disk_free < 0) return "";
    problem = leave_free_clusters(v.bytes, v.g, (uint64_t)options.disk_free / v.g.cluster_bytes);
    return problem.empty() ? "" : "--disk-free: " + problem;
}

// Before the run, as dos-run --free does: the FATs with the clusters marked bad.
std::string write_fats(int fd, uint64_t offset, const fat_volume &v) {
    size_t length = (size_t)v.g.fat_bytes * v.g.fat_count;
    if (pwrite(fd, v.bytes.data() + v.g.fat_start, length, (off_t)(offset + v.g.fat_start)) !=
        (ssize_t)length)
        return std::string("cannot be written (") + std::strerror(errno) + ")";
    return "";
}

} // namespace

std::unique_ptr<drive_store> make_image_store(const sim_options &options, std::string &problem) {
    int fd = -1;
    uint64_t offset = 0;
    fat_volume v;
    problem = open_image(options, fd, offset, v);
    if (!problem.empty()) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    int log_fd = -1;
    if (!options.record_writes.empty()) {
        log_fd =
            ::open(options.record_writes.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::string empty(WRITE_LOG_SECTOR, '\0');
        if (log_fd < 0 || write(log_fd, empty.data(), empty.size()) != (ssize_t)empty.size()) {
            problem =
                std::string("--record-writes: cannot be written (") + std::strerror(errno) + ")";
            if (log_fd >= 0) ::close(log_fd);
            ::close(fd);
            return nullptr;
        }
    }
    if (options.disk_free >= 0) problem = write_fats(fd, offset, v);
    if (!problem.empty()) {
        if (log_fd >= 0) ::close(log_fd);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<drive_store>(new image_store(fd, offset, std::move(v), log_fd));
}
