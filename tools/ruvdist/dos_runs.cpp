#include "dos_runs.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "distribution.h"
#include "host/cleanup.h"
#include "host/host_files.h"

namespace {

// The runner's exit status when the run did not end within its time limit.
enum : int { RUNNER_UNFINISHED = 3 };
// What a run's scratch folder takes at most: the boot floppy and the distribution's copied, the
// hard-disk images (sparse) with their FATs and files, the output.
enum : uint64_t { DOS_RUN_ROOM = 4 * 1024 * 1024 };

// Where the project's tools are, set by the build.
const std::string FREEDOS_RUN = std::string(RUVDIST_SOURCE_DIR) + "/tools/freedos-run";

// The boot floppy as tools/freedos-run looks for it.
std::string freedos_floppy() {
    const char *named = std::getenv("RUV_FREEDOS_FLOPPY");
    if (named && *named) return named;
    return std::string(RUVDIST_SOURCE_DIR) + "/../shared/freedos/freedos-boot-1440.img";
}

bool on_path(const std::string &program, std::string &path_searched) {
    const char *path = std::getenv("PATH");
    path_searched = path ? path : "";
    size_t start = 0;
    while (start <= path_searched.size()) {
        size_t end = path_searched.find(':', start);
        if (end == std::string::npos) end = path_searched.size();
        std::string dir = path_searched.substr(start, end - start);
        if (access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

[[noreturn]] void run_child(const dos_request &request, const std::string &dir) {
    std::string version = std::to_string(request.major) + "." + std::to_string(request.minor);
    std::string drive_c = dir + "/c", program_out = dir + "/out";
    setenv("RUV_FREEDOS_FLOPPY", freedos_floppy().c_str(), 1);
    // The runner's own scratch folders inside the run's, which go with it, on a signal too.
    setenv("TMPDIR", dir.c_str(), 1);
    default_signals_in_child();
    execl(FREEDOS_RUN.c_str(), FREEDOS_RUN.c_str(), "--drive-c", drive_c.c_str(), "--dist",
          request.image.c_str(), "--dos-version", version.c_str(), "--out", program_out.c_str(),
          (char *)nullptr);
    std::fprintf(stderr, "cannot run %s\n", FREEDOS_RUN.c_str());
    _exit(127);
}

} // namespace

std::string dos_runs_missing() {
    std::string path;
    if (access(FREEDOS_RUN.c_str(), X_OK) != 0) return "the tool " + FREEDOS_RUN + " is missing";
    for (const char *program : {"qemu-system-i386", "mcopy", "mkfs.fat"})
        if (!on_path(program, path))
            return std::string(program) + " is not installed: not found on PATH (" + path +
                   "); Debian packages qemu-system-x86, mtools, dosfstools";
    struct stat st;
    std::string floppy = freedos_floppy();
    if (stat(floppy.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "the FreeDOS boot floppy is missing: not found at " + floppy +
               " (RUV_FREEDOS_FLOPPY names another place)";
    return "";
}

std::vector<dos_outcome> run_on_dos(const std::vector<dos_request> &requests) {
    std::vector<std::optional<std::string>> configs;
    for (const dos_request &r : requests)
        configs.push_back(r.config_sys);
    std::vector<dos_outcome> outcomes(requests.size());
    run_side_by_side(
        "ruvdist-dos", DOS_RUN_ROOM, configs,
        [&](size_t i, const std::string &dir) { run_child(requests[i], dir); },
        [&](size_t i, const std::string &dir, int status) {
            dos_outcome &o = outcomes[i];
            std::string line = last_line(read_bytes(dir + "/stdout"));
            bool number =
                !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
            std::string why = last_line(read_bytes(dir + "/stderr"));
            // The runner's status 3: the program on DOS did not end in time. Anything else
            // is the runner's own failure (the machine's, or a missing part), never the
            // distribution's.
            if (status != 0 && status != RUNNER_UNFINISHED)
                throw machine_failure(printable_name(FREEDOS_RUN) + " failed (status " +
                                      std::to_string(status) +
                                      "): " + (why.empty() ? "no message" : printable_text(why)));
            if (status != 0 || !number) {
                o.problem = why.empty() ? "freedos-run gave no exit status" : printable_text(why);
                return;
            }
            o.status = std::atoi(line.c_str());
            o.out = read_bytes(dir + "/out");
            o.drive_c = read_drive_tree(dir + "/c");
        });
    return outcomes;
}
