#include "dist_floppy.h"

#include <sys/stat.h>

#include "host/host_files.h"
#include "platform/dos.h"

std::string floppy_files_of(const distribution &dist, const floppy_format &format,
                            std::vector<floppy_file> &files) {
    fat_geometry g = format.geometry();
    uint64_t room = (uint64_t)g.cluster_count * g.cluster_bytes;
    std::string unread;
    files.clear();
    for (const dist_file &f : dist.files) {
        if (f.directory) continue;
        uint8_t attrib = DOS_ATTR_ARCHIVE | (f.read_only ? DOS_ATTR_READ_ONLY : 0) |
                         (f.hidden ? DOS_ATTR_HIDDEN : 0) | (f.system ? DOS_ATTR_SYSTEM : 0);
        struct stat st;
        time_t mtime = stat(f.host_path.c_str(), &st) == 0 ? st.st_mtime : 0;
        std::string bytes;
        std::string why = read_regular_file(f.host_path, room, bytes);
        if (!why.empty() && unread.empty())
            unread =
                f.dos_name + ": " +
                (why.find(" bytes, more than ") != std::string::npos
                     ? std::to_string(f.size) + " bytes, more than the " + std::to_string(room) +
                           " bytes that a " + std::to_string(format.kilobytes) + " KB floppy holds"
                     : why);
        files.push_back({name11_of(f.dos_name), bytes, attrib, mtime});
    }
    return unread;
}

std::string default_floppy_image(const distribution &dist, std::string &image) {
    const floppy_format &format = *floppy_format_of(DEFAULT_FLOPPY_KB);
    std::vector<floppy_file> files;
    std::string problem = floppy_files_of(dist, format, files);
    if (problem.empty()) problem = fit_problem(format, files);
    if (problem.empty()) image = floppy_bytes(format, "RUVDISK", files);
    return problem;
}
