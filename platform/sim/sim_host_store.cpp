// A drive kept in a host folder, seen through DOS's 8.3 names (the distribution, and drive C
// unless it is an image).
//
// - A host entry is visible only when its name is a valid 8.3 name; it is matched without case
//   and reported in upper case. Entries the model creates get upper-case host names.
// - Directory order is by upper-case name; in the current directory it can be given instead
//   (sim_options::dir_order, a floppy image's order). A subdirectory lists "." and ".." first,
//   as DOS's directories hold them.
// - A host file's DOS attributes are in its mode, as fat_layout maps them: read-only is a clear
//   owner-write bit, hidden the sticky bit (S_ISVTX), system the set-group-ID bit (S_ISGID).
// - Drive C keeps its files in whole clusters as FAT does: a file of one byte takes a cluster, a
//   new directory takes one, and what a file frees or takes is counted in clusters. It is a FAT16
//   volume of as many clusters as FAT16 has: --disk-free more than that is its whole size.
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "host/fat_layout.h"
#include "platform/dos.h"
#include "sim_store.h"

namespace {

enum : uint32_t { FAT16_MOST_CLUSTERS = 65524 };

long long host_size(const std::string &host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

long long host_size_fd(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? (long long)st.st_size : 0;
}

class host_store;

class host_file : public store_file {
  public:
    host_file(host_store &store, int fd) : store_(store), fd_(fd), entry_size_(host_size_fd(fd)) {}
    ~host_file() override {
        if (fd_ >= 0) ::close(fd_);
    }
    int read(uint32_t position, void *buffer, uint16_t count, uint16_t &error) override;
    int write(uint32_t position, const void *buffer, uint16_t count, uint16_t &error) override;
    void truncate(uint32_t size) override;
    uint32_t size() const override { return (uint32_t)host_size_fd(fd_); }
    void close(bool keep) override;

  private:
    host_store &store_;
    int fd_;
    // Its size in the directory entry, which DOS brings up to date only when the file is closed.
    long long entry_size_;
};

class host_store : public drive_store {
  public:
    host_store(const std::string &folder, const sim_options *drive_c)
        : folder_(folder), drive_c_(drive_c != nullptr) {
        if (!drive_c) return;
        cluster_ = drive_c->cluster_size;
        root_entries_ = drive_c->root_entries;
        free_ = drive_c->disk_free < 0
                    ? -1
                    : std::min<long long>(drive_c->disk_free / cluster_, FAT16_MOST_CLUSTERS);
    }

    std::vector<sim_entry> list(const sim_dir &dir) override {
        std::vector<sim_entry> entries = sim_list(dir.host);
        if (dir.root) return entries;
        // A subdirectory's own two entries, as DOS writes them when it makes one.
        struct stat st;
        long mtime = stat(dir.host.c_str(), &st) == 0 ? (long)st.st_mtime : 0;
        std::vector<sim_entry> dots(2);
        for (int i = 0; i < 2; i++) {
            sim_entry &d = dots[i];
            d.dos_name = i == 0 ? "." : "..";
            d.name11 = (d.dos_name + "          ").substr(0, 11);
            d.directory = true;
            d.read_only = d.hidden = d.system = false;
            d.size = 0;
            d.mtime = mtime;
            d.attrib = DOS_ATTR_DIRECTORY;
            dos_date_time((time_t)mtime, d.date, d.time);
        }
        entries.insert(entries.begin(), dots.begin(), dots.end());
        return entries;
    }

    sim_dir child(const sim_dir &dir, const sim_entry &entry) override {
        sim_dir d;
        d.root = false;
        d.host = dir.host + "/" + entry.host_name;
        return d;
    }

    // Drive C's root directory has room for `root_entries` entries, its volume label among them.
    bool room_for_entry(const sim_dir &dir) override {
        return !drive_c_ || !dir.root || sim_list(folder_).size() + 1 < root_entries_;
    }

    long long free_clusters() override { return free_; }
    uint32_t cluster_size() override { return cluster_; }
    long long total_clusters() override { return FAT16_MOST_CLUSTERS; }

    uint16_t make_directory(const sim_dir &dir, const std::string &name) override {
        if (mkdir((dir.host + "/" + name).c_str(), 0755) != 0) return DOS_ERR_ACCESS_DENIED;
        if (free_ > 0) free_--;
        return 0;
    }

    uint16_t remove(const sim_dir &dir, const sim_entry &entry) override {
        std::string host = dir.host + "/" + entry.host_name;
        long long size = host_size(host);
        if (unlink(host.c_str()) != 0) return DOS_ERR_ACCESS_DENIED;
        give_back(size);
        return 0;
    }

    uint16_t rename(const sim_dir &from_dir, const sim_entry &entry, const sim_dir &to_dir,
                    const std::string &name) override {
        if (::rename((from_dir.host + "/" + entry.host_name).c_str(),
                     (to_dir.host + "/" + name).c_str()) != 0)
            return DOS_ERR_ACCESS_DENIED;
        return 0;
    }

    uint16_t create(const sim_dir &dir, const std::string &name, uint8_t attrib,
                    const sim_entry *existing, std::unique_ptr<store_file> &file) override {
        std::string host = dir.host + "/" + (existing ? existing->host_name : name);
        if (existing) give_back(host_size(host));
        int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return DOS_ERR_ACCESS_DENIED;
        fchmod(fd, host_mode_of(attrib, false));
        file.reset(new host_file(*this, fd));
        return 0;
    }

    uint16_t open(const sim_dir &dir, const sim_entry &entry, uint8_t mode,
                  std::unique_ptr<store_file> &file) override {
        static const int flags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
        int fd = ::open((dir.host + "/" + entry.host_name).c_str(), flags[mode] | O_CLOEXEC);
        if (fd < 0) return DOS_ERR_ACCESS_DENIED;
        file.reset(new host_file(*this, fd));
        return 0;
    }

    // The files are written through.
    void flush() override {}

    long long clusters_of(long long bytes) const { return (bytes + cluster_ - 1) / cluster_; }
    void give_back(long long bytes) {
        if (drive_c_ && free_ >= 0) free_ += clusters_of(bytes);
    }
    void take(long long clusters) {
        if (drive_c_ && free_ >= 0) free_ -= clusters;
    }
    // The room in whole clusters at `position` of a file of `size` bytes, -1 without a limit.
    long long room(long long size, long long position) const {
        if (!drive_c_ || free_ < 0) return -1;
        return std::max(0LL, (clusters_of(size) + free_) * cluster_ - position);
    }

  private:
    std::string folder_;
    bool drive_c_;
    uint32_t cluster_ = 2048, root_entries_ = 512;
    long long free_ = -1;
};

int host_file::read(uint32_t position, void *buffer, uint16_t count, uint16_t &error) {
    ssize_t got = pread(fd_, buffer, count, position);
    if (got < 0) {
        error = 0x1E; // read fault
        return -1;
    }
    return (int)got;
}

int host_file::write(uint32_t position, const void *buffer, uint16_t count, uint16_t &error) {
    long long size = host_size_fd(fd_);
    long long room = store_.room(size, position);
    uint16_t fits = room >= 0 && room < count ? (uint16_t)room : count;
    ssize_t done = fits == 0 ? 0 : pwrite(fd_, buffer, fits, position);
    if (done < 0) {
        error = 0x1F; // general failure
        return -1;
    }
    store_.take(store_.clusters_of(std::max(size, (long long)position + done)) -
                store_.clusters_of(size));
    return (int)done;
}

void host_file::truncate(uint32_t size) {
    long long before = host_size_fd(fd_);
    if (ftruncate(fd_, size) != 0) return;
    if (before > size) store_.take(store_.clusters_of(size) - store_.clusters_of(before));
}

// What lay beyond the entry's size is gone when the close fails.
void host_file::close(bool keep) {
    long long size = host_size_fd(fd_);
    if (!keep && size > entry_size_ && ftruncate(fd_, entry_size_) == 0)
        store_.take(store_.clusters_of(entry_size_) - store_.clusters_of(size));
    ::close(fd_);
    fd_ = -1;
}

// Where an entry stands in the directory: its place in the given order, then by name. Each
// entry's place is looked up once, so that a root of 65,535 entries sorts in n log n.
void sort_in_directory_order(const std::string &host_dir, std::vector<sim_entry> &entries) {
    const std::vector<std::string> &order = sim_settings().dir_order;
    bool given = !order.empty() && host_dir == sim_settings().current_dir;
    std::unordered_map<std::string, size_t> places;
    if (given)
        for (size_t i = 0; i < order.size(); i++)
            places.emplace(order[i], i);         // the first of a name counts
    std::vector<std::pair<size_t, size_t>> keys; // place, index into entries
    for (size_t i = 0; i < entries.size(); i++) {
        auto it = places.find(entries[i].dos_name);
        keys.push_back({it == places.end() ? order.size() : it->second, i});
    }
    std::sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        return entries[a.second].dos_name < entries[b.second].dos_name;
    });
    std::vector<sim_entry> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

} // namespace

std::vector<sim_entry> sim_list(const std::string &host_dir) {
    std::vector<sim_entry> entries;
    DIR *dir = opendir(host_dir.c_str());
    if (!dir) return entries;
    while (dirent *d = readdir(dir)) {
        std::string name = d->d_name;
        std::string canonical = dos_canonical_name(name, false);
        // Only names that are 8.3 names as they stand are visible: no cutting here.
        if (canonical.empty() || canonical != upper(name)) continue;
        struct stat st;
        if (stat((host_dir + "/" + name).c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        uint8_t attrib = dos_attributes_of(st.st_mode);
        sim_entry e;
        e.dos_name = canonical;
        e.host_name = name;
        e.directory = attrib & DOS_ATTR_DIRECTORY;
        e.read_only = attrib & DOS_ATTR_READ_ONLY;
        e.hidden = attrib & DOS_ATTR_HIDDEN;
        e.system = attrib & DOS_ATTR_SYSTEM;
        e.size = e.directory ? 0 : (uint32_t)st.st_size;
        e.mtime = (long)st.st_mtime;
        e.name11 = name11_of(canonical);
        // A file the model keeps has DOS's archive bit, as DOS sets it on every write.
        e.attrib = (uint8_t)(attrib | (e.directory ? 0 : DOS_ATTR_ARCHIVE));
        dos_date_time((time_t)e.mtime, e.date, e.time);
        entries.push_back(e);
    }
    closedir(dir);
    sort_in_directory_order(host_dir, entries);
    return entries;
}

bool sim_read_only(const std::string &host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0 &&
           (dos_attributes_of(st.st_mode) & DOS_ATTR_READ_ONLY);
}

std::unique_ptr<drive_store> make_host_store(const std::string &folder,
                                             const sim_options *drive_c) {
    return std::unique_ptr<drive_store>(new host_store(folder, drive_c));
}
