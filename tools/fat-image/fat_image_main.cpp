// fat-image: a FAT volume inside a disk image, read and changed through fat_layout.
//
//   fat-image leave-free IMAGE OFFSET CLUSTERS
//       marks free clusters bad, from the top of the FAT down, in every FAT, until CLUSTERS
//       remain free (DOS allocates from the bottom up, so the low ones stay for the files)
//   fat-image copy-out IMAGE OFFSET DIR
//       copies every file and folder of the volume into the empty folder DIR under its DOS name,
//       with its date and with its attributes in the PC model's host form
//
// OFFSET is the volume's first byte in IMAGE (a partition's). Exit status 0 done, 1 when the
// volume does not allow it (too few free clusters, a name DOS could not have written), 2 on a bad
// command line or an image that is no FAT volume.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "host/cleanup.h"
#include "host/fat_layout.h"
#include "host/host_files.h"
#include "platform/dos.h"

namespace {

const char USAGE[] =
    "usage: fat-image leave-free IMAGE OFFSET CLUSTERS\n"
    "       fat-image copy-out IMAGE OFFSET DIR\n"
    "       fat-image --help\n"
    "leave-free: marks free clusters bad, from the top of the FAT down, until CLUSTERS remain\n"
    "copy-out:   copies every file and folder of the volume into the empty folder DIR\n"
    "OFFSET is the volume's first byte in IMAGE.\n"
    "exit status: 0 done; 1 the volume does not allow it (too few free clusters, a name DOS\n"
    "could not have written, a broken or shared cluster chain); 2 a bad command line or an\n"
    "image that is no FAT volume\n";
// A FAT16 hard disk of 2 KB clusters holds at most 128 MB.
const uint64_t IMAGE_LIMIT = 512ull * 1024 * 1024;

int fail(int status, const std::string &text) {
    std::fprintf(stderr, "fat-image: %s\n", text.c_str());
    return status;
}

bool parse_number(const char *text, uint64_t &value) {
    errno = 0;
    char *end;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || end == text || *end || text[0] == '-') return false;
    value = v;
    return true;
}

int leave_free(const std::string &image, uint64_t offset, fat_volume &v, uint64_t want) {
    std::string problem = leave_free_clusters(v.bytes, v.g, want);
    if (!problem.empty()) return fail(1, problem);
    // Only the FATs change.
    int fd = open(image.c_str(), O_WRONLY | O_CLOEXEC);
    size_t length = (size_t)v.g.fat_bytes * v.g.fat_count;
    bool written = fd >= 0 && pwrite(fd, v.bytes.data() + v.g.fat_start, length,
                                     (off_t)(offset + v.g.fat_start)) == (ssize_t)length;
    if (fd >= 0 && close(fd) != 0) written = false;
    return written ? 0
                   : fail(1, printable_name(image) + ": cannot be written (" +
                                 std::strerror(errno) + ")");
}

// Copies one directory's entries into the host folder `dir`; "" or what stopped it.
std::string copy_directory(const fat_volume &v, uint16_t first_cluster, const std::string &dir,
                           const std::string &dos_dir, int depth, fat_claims &claims) {
    if (depth > 32) return dos_dir + ": folders nested deeper than DOS goes";
    std::vector<fat_named_entry> entries;
    std::string problem = read_directory(v, first_cluster, entries);
    if (!problem.empty()) return dos_dir + ": " + problem;
    std::vector<std::string> seen;
    for (const fat_named_entry &n : entries) {
        const fat_dir_entry &e = n.entry;
        if (e.attrib & ATTR_VOLUME) continue;
        std::string name = dos_name_of(e.name11);
        std::string where = dos_dir + printable_name(name);
        problem = name_problem(e.name11);
        if (!problem.empty()) return where + ": " + problem;
        for (const std::string &s : seen)
            if (s == e.name11) return where + ": a second entry of this name";
        seen.push_back(e.name11);
        std::string host = dir + "/" + name;
        bool folder = e.attrib & DOS_ATTR_DIRECTORY;
        std::vector<uint32_t> chain;
        problem = cluster_chain(v.bytes, v.g, e.first_cluster, folder ? 0 : e.size, chain);
        if (problem.empty()) problem = claim_clusters(claims, v.g, chain, where);
        if (!problem.empty()) return where + ": " + problem;
        if (folder) {
            if (mkdir(host.c_str(), 0700) != 0)
                return where + ": cannot be made (" + std::strerror(errno) + ")";
            problem = copy_directory(v, e.first_cluster, host, where + "\\", depth + 1, claims);
            if (!problem.empty()) return problem;
        } else {
            problem = write_new_file(host, chain_bytes(v, chain, e.size));
            if (!problem.empty()) return where + ": cannot be written (" + problem + ")";
        }
        struct utimbuf times;
        times.actime = times.modtime = host_time_of(e.date, e.time);
        utime(host.c_str(), &times);
        chmod(host.c_str(), host_mode_of(e.attrib, folder));
    }
    return "";
}

} // namespace

int main(int argc, char **argv) {
    clean_up_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    uint64_t offset = 0;
    if (args.size() != 4 || (args[0] != "leave-free" && args[0] != "copy-out") ||
        !parse_number(args[2].c_str(), offset))
        return fail(2, "bad command line (see fat-image --help)");
    std::string bytes;
    std::string problem = read_regular_file(args[1], IMAGE_LIMIT, bytes);
    std::string image = printable_name(args[1]);
    if (!problem.empty()) return fail(2, image + ": " + problem);
    if (offset >= bytes.size()) return fail(2, image + ": no volume at offset " + args[2]);
    // The image is held once: what lies before the volume goes, in place.
    bytes.erase(0, offset);
    fat_volume v;
    problem = open_volume(std::move(bytes), v);
    if (!problem.empty()) return fail(2, image + ": " + problem);

    if (args[0] == "leave-free") {
        uint64_t want = 0;
        if (!parse_number(args[3].c_str(), want)) return fail(2, "bad number of clusters");
        return leave_free(args[1], offset, v, want);
    }
    struct stat st;
    if (stat(args[3].c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(2, printable_name(args[3]) + ": not a folder");
    fat_claims claims;
    problem = copy_directory(v, 0, args[3], "\\", 0, claims);
    return problem.empty() ? 0 : fail(1, problem);
}
