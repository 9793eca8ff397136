#include "dist_floppy.h"

#include <sys/stat.h>

#include "host/host_files.h"
#include "platform/dos.h"

std::vector<sized_file> floppy_sizes_of(const distribution &dist) {
    std::vector<sized_file> sizes;
    for (const dist_file &f : dist.files) {
        if (f.directory) continue;
        uint64_t size = f.size;
        regular_file_size(f.host_path, size); // the whole size, beyond 4 GB too
        sizes.push_back({f.dos_name, size});
    }
    return sizes;
}

std::string floppy_files_of(const distribution &dist, const floppy_format &format,
                            std::vector<floppy_file> &files) {
    files.clear();
    std::string problem = fit_problem(format, floppy_sizes_of(dist));
    if (!problem.empty()) return problem;
    fat_geometry g = format.geometry();
    uint64_t room = (uint64_t)g.cluster_count * g.cluster_bytes;
    for (const dist_file &f : dist.files) {
        if (f.directory) continue;
        uint8_t attrib = DOS_ATTR_ARCHIVE | (f.read_only ? DOS_ATTR_READ_ONLY : 0) |
                         (f.hidden ? DOS_ATTR_HIDDEN : 0) | (f.system ? DOS_ATTR_SYSTEM : 0);
        struct stat st;
        time_t mtime = stat(f.host_path.c_str(), &st) == 0 ? st.st_mtime : 0;
        std::string bytes;
        std::string why = read_regular_file(f.host_path, room, bytes);
        if (!why.empty()) return f.dos_name + ": " + why;
        floppy_file file{name11_of(f.dos_name), bytes, attrib};
        dos_date_time(mtime, file.date, file.time);
        files.push_back(file);
    }
    // A file that grew while it was read.
    std::vector<sized_file> read;
    for (const floppy_file &f : files)
        read.push_back({dos_name_of(f.name11), f.bytes.size()});
    return fit_problem(format, read);
}

std::string default_floppy_image(const distribution &dist, std::string &image) {
    const floppy_format &format = *floppy_format_of(DEFAULT_FLOPPY_KB);
    std::vector<floppy_file> files;
    std::string problem = floppy_files_of(dist, format, files);
    if (problem.empty()) image = floppy_bytes(format, "RUVDISK", files);
    return problem;
}
