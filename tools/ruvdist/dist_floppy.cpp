#include "dist_floppy.h"

#include <sys/stat.h>

#include "platform/dos.h"

std::vector<floppy_file> floppy_files_of(const distribution &dist) {
    std::vector<floppy_file> files;
    for (const dist_file &f : dist.files) {
        if (f.directory) continue;
        uint8_t attrib = DOS_ATTR_ARCHIVE | (f.read_only ? DOS_ATTR_READ_ONLY : 0) |
                         (f.hidden ? DOS_ATTR_HIDDEN : 0) | (f.system ? DOS_ATTR_SYSTEM : 0);
        struct stat st;
        time_t mtime = stat(f.host_path.c_str(), &st) == 0 ? st.st_mtime : 0;
        files.push_back({f.dos_name, read_bytes(f.host_path), attrib, mtime});
    }
    return files;
}

std::string default_floppy_image(const distribution &dist) {
    return floppy_bytes(*floppy_format_of(DEFAULT_FLOPPY_KB), "RUVDISK", floppy_files_of(dist));
}
