#include "dos_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "distribution.h"
#include "host/cleanup.h"
#include "host/run_capture.h"
#include "host/host_files.h"
#include "host/text_lines.h"

namespace {

// The runner beside this program, which knows where each kernel's boot floppy is: P/bin/dos-run
// when installed under P, and in the build folder the build's link to tools/dos-run.
std::string runner_beside_this_program() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "dos-run";
    std::string self(path, (size_t)n);
    return self.substr(0, self.rfind('/') + 1) + "dos-run";
}
const std::string DOS_RUN = runner_beside_this_program();
// The runner's exit statuses for a run that did not end within its time limit, and for a
// program that DOS did not run (none where COMMAND.COM looks, or one it does not run).
enum : int { RUNNER_UNFINISHED = 3, RUNNER_NOT_RUN = 5 };
// What a run's scratch folder takes at most: the boot floppy and the distribution's copied, the
// hard-disk images (sparse) with their FATs and files, the output.
enum : uint64_t { DOS_RUN_ROOM = 4 * 1024 * 1024 };

std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

// dos-run with one option (and the kernel): its exit status (-1 when it could not be run), its
// standard output and error.
int ask_dos_run(const std::vector<std::string> &args, std::string &out, std::string &err) {
    if (access(DOS_RUN.c_str(), X_OK) != 0) return -1;
    std::vector<std::string> argv = {DOS_RUN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_capture(argv, out, &err);
}

// A line of the runner's, without its name.
std::string without_runner(std::string line) {
    const std::string tool = "dos-run: ";
    return line.rfind(tool, 0) == 0 ? line.substr(tool.size()) : line;
}

// dos-run --check for the kernel: "" when runs can be made, else its line without the tool's
// name.
std::string kernel_missing(const dos_kernel &kernel) {
    std::string out, err;
    int status = ask_dos_run({"--kernel", kernel.name, "--check"}, out, err);
    if (status == 0) return "";
    std::string line = without_runner(last_line(err));
    return line.empty() ? "cannot run " + DOS_RUN + " --check" : line;
}

[[noreturn]] void run_child(const dos_request &request, const std::string &dir) {
    std::string version = std::to_string(request.major) + "." + std::to_string(request.minor);
    std::string drive_c = dir + "/c", program_out = dir + "/out";
    // The runner's own scratch folders inside the run's, which go with it, on a signal too.
    setenv("TMPDIR", dir.c_str(), 1);
    default_signals_in_child();
    execl(DOS_RUN.c_str(), DOS_RUN.c_str(), "--kernel", request.kernel.name.c_str(), "--drive-c",
          drive_c.c_str(), "--dist", request.image.c_str(), "--dos-version", version.c_str(),
          "--out", program_out.c_str(), (char *)nullptr);
    std::fprintf(stderr, "cannot run %s\n", DOS_RUN.c_str());
    _exit(127);
}

} // namespace

std::vector<dos_kernel> dos_kernels(std::string &problem) {
    std::string out, err;
    if (access(DOS_RUN.c_str(), X_OK) != 0) {
        problem = "dos-run is missing: looked for " + printable_name(DOS_RUN);
        return {};
    }
    if (ask_dos_run({"--kernels"}, out, err) != 0) {
        problem = "cannot run " + printable_name(DOS_RUN);
        return {};
    }
    std::vector<dos_kernel> kernels;
    for (const std::string &line : lines_of(out)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        dos_kernel kernel{line.substr(0, tab), line.substr(tab + 1), ""};
        kernel.missing = kernel_missing(kernel);
        kernels.push_back(kernel);
    }
    return kernels;
}

uint64_t dos_runs_room(size_t runs) {
    return FLOPPY_IMAGE_LIMIT + runs * DOS_RUN_ROOM;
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
            // The runner's status 3: the program on DOS did not end in time; 5: DOS did not run
            // it. Anything else is the runner's own failure (the machine's, or a missing part),
            // never the distribution's.
            if (status == RUNNER_NOT_RUN) {
                o.started = false;
                // "DOS did not run INSTALL.COM: COMMAND.COM ...": what COMMAND.COM did.
                why = without_runner(why);
                size_t said = why.find(": ");
                o.problem = printable_text(said == std::string::npos ? why : why.substr(said + 2));
                return;
            }
            if (status != 0 && status != RUNNER_UNFINISHED)
                throw machine_failure(printable_name(DOS_RUN) + " failed (status " +
                                      std::to_string(status) +
                                      "): " + (why.empty() ? "no message" : printable_text(why)));
            if (status != 0 || !number) {
                o.problem = why.empty() ? "dos-run gave no exit status" : printable_text(why);
                return;
            }
            o.status = std::atoi(line.c_str());
            o.out = read_bytes(dir + "/out");
            o.drive_c = read_drive_tree(dir + "/c");
        });
    return outcomes;
}
