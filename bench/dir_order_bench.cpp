// bench-dir-order: the PC model's directory of a floppy image's size at its largest, timed: a
// folder of 65,519 files (the most that a root directory of 65,535 entries holds beside the
// sample distribution's and the volume label) in an image's directory order, listed in that
// order (sim_list) and walked by one search of find first and find next over every entry, as
// the installer's driver search walks names that it passes over. The folder is made before the
// clock starts.
//
//   bench-dir-order [FOLDER]   (default: a scratch folder under TMPDIR)
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "host/host_files.h"
#include "platform/dos.h"
#include "sim_machine.h"

enum : int { ENTRIES = 65519 };

static double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int main(int argc, char **argv) {
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        std::string problem = make_scratch_folder("bench-dir-order", folder);
        if (!problem.empty()) {
            std::fprintf(stderr, "bench-dir-order: %s\n", problem.c_str());
            return 2;
        }
    }
    sim_options options;
    options.drive_c = folder;
    options.current_dir = folder;
    // The image's order: the reverse of the names', so that sorting has all to do.
    for (int i = ENTRIES - 1; i >= 0; i--) {
        char name[16];
        std::snprintf(name, sizeof name, "QZ5M%03X.S%02X", i % 4096, i / 4096);
        options.dir_order.push_back(name);
        close(open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    sim_configure(options);

    auto start = std::chrono::steady_clock::now();
    size_t listed = sim_list(folder).size();
    double list_ms = ms_since(start);

    start = std::chrono::steady_clock::now();
    find_block fb;
    long found = 0;
    for (int r = find_first("QZ5M????.*", 0, &fb); r == 0; r = find_next(&fb))
        found++;
    double walk_ms = ms_since(start);

    std::printf("listed %zu entries in directory order: %.1f ms\n", listed, list_ms);
    std::printf("find first and %ld find next over them: %.1f ms\n", found - 1, walk_ms);
    if (argc <= 1) remove_tree(folder);
    return listed == ENTRIES && found == ENTRIES ? 0 : 1;
}
