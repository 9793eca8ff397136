// output-file: the runners' outputs written as the C++ tools write theirs (host/host_files), so
// that the rule has one home.
//
//   output-file check PATH...
//       whether each PATH may be an output: a regular file (through a symbolic link too) or a new
//       name in a folder that exists; a device, a FIFO or a folder is refused
//   output-file copy FROM PATH
//       PATH replaced whole by the bytes of the regular file FROM: written under a temporary name
//       beside it and renamed over it once whole and on the disk; a symbolic link keeps pointing
//       at the new file; on a failure (a full disk) the file there before stays as it was and
//       nothing is left of the new one
//
// Exit status 0 done; 2 a bad command line, or a PATH that may not be an output or cannot be
// written, in one line "output-file: PATH: what" on standard error.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "host/cleanup.h"
#include "host/host_files.h"
#include "host/printable.h"

namespace {

const char USAGE[] =
    "usage: output-file check PATH...\n"
    "       output-file copy FROM PATH\n"
    "       output-file --help\n"
    "check: whether each PATH may be an output: a regular file or a new name in a folder that\n"
    "       exists (a device, a FIFO or a folder is refused)\n"
    "copy:  PATH replaced whole by FROM's bytes, through a temporary name beside it; a symbolic\n"
    "       link keeps pointing at the new file\n"
    "exit status: 0 done; 2 a bad command line, or a PATH that may not be an output or cannot be\n"
    "written (one line on standard error; the file there before stays as it was)\n";

int fail(const std::string &path, const std::string &text) {
    std::fprintf(stderr, "output-file: %s: %s\n", printable_name(path).c_str(), text.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    clean_up_on_signals();
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::fputs(USAGE, stdout);
        return argc == 2 ? 0 : 2;
    }
    if (command == "check" && argc > 2) {
        for (int i = 2; i < argc; i++) {
            std::string problem = output_path_problem(argv[i]);
            if (!problem.empty()) return fail(argv[i], problem);
        }
        return 0;
    }
    if (command == "copy" && argc == 4) {
        std::string path = argv[3];
        std::string problem = output_path_problem(path);
        if (!problem.empty()) return fail(path, problem);
        struct stat st;
        bool existed = stat(path.c_str(), &st) == 0;
        problem = copy_file_whole(path, argv[2]);
        if (!problem.empty())
            return fail(path,
                        problem + (existed ? "; the old file is as it was" : "; nothing written"));
        return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
}
