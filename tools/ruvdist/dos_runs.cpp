#include "dos_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "distribution.h"

namespace {

// The runner of this source tree, which knows where each kernel's boot floppy is.
const std::string DOS_RUN = std::string(RUVDIST_SOURCE_DIR) + "/tools/dos-run";

const dos_kernel KERNELS[] = {{"msdos", "MS-DOS 4.00"}, {"freedos", "FreeDOS"}};

std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

// dos-run --check for the kernel: "" when runs can be made, else its line without the tool's
// name.
std::string kernel_missing(const dos_kernel &kernel) {
    if (access(DOS_RUN.c_str(), X_OK) != 0) return "the tool " + DOS_RUN + " is missing";
    int err[2];
    if (pipe(err) != 0) return "no pipe for " + DOS_RUN;
    pid_t pid = fork();
    if (pid == 0) {
        int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(err[1], 2);
        close(err[0]);
        execl(DOS_RUN.c_str(), DOS_RUN.c_str(), "--kernel", kernel.name.c_str(), "--check",
              (char *)nullptr);
        _exit(127);
    }
    close(err[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)n);
    close(err[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "cannot run " + DOS_RUN;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    std::string line = last_line(text);
    const std::string tool = "dos-run: ";
    if (line.rfind(tool, 0) == 0) line = line.substr(tool.size());
    return line.empty() ? DOS_RUN + " --check failed" : line;
}

[[noreturn]] void run_child(const dos_request &request, const std::string &dir) {
    std::string version = std::to_string(request.major) + "." + std::to_string(request.minor);
    std::string drive_c = dir + "/c", program_out = dir + "/out";
    execl(DOS_RUN.c_str(), DOS_RUN.c_str(), "--kernel", request.kernel.name.c_str(), "--drive-c",
          drive_c.c_str(), "--dist", request.image.c_str(), "--dos-version", version.c_str(),
          "--out", program_out.c_str(), (char *)nullptr);
    std::fprintf(stderr, "cannot run %s\n", DOS_RUN.c_str());
    _exit(127);
}

} // namespace

std::vector<dos_kernel> dos_kernels_here(std::vector<std::string> &missing) {
    std::vector<dos_kernel> here;
    for (const dos_kernel &kernel : KERNELS) {
        std::string problem = kernel_missing(kernel);
        if (problem.empty())
            here.push_back(kernel);
        else if (std::find(missing.begin(), missing.end(), problem) == missing.end())
            missing.push_back(problem); // QEMU missing is one line for both
    }
    return here;
}

std::vector<dos_outcome> run_on_dos(const std::vector<dos_request> &requests) {
    std::vector<std::optional<std::string>> configs;
    for (const dos_request &r : requests)
        configs.push_back(r.config_sys);
    std::vector<dos_outcome> outcomes(requests.size());
    run_side_by_side(
        "ruvdist-dos", configs,
        [&](size_t i, const std::string &dir) { run_child(requests[i], dir); },
        [&](size_t i, const std::string &dir, int status) {
            dos_outcome &o = outcomes[i];
            std::string line = last_line(read_bytes(dir + "/stdout"));
            bool number =
                !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
            if (status != 0 || !number) {
                std::string why = last_line(read_bytes(dir + "/stderr"));
                o.problem = why.empty() ? "dos-run gave no exit status" : why;
                return;
            }
            o.status = std::atoi(line.c_str());
            o.out = read_bytes(dir + "/out");
            o.drive_c = read_drive_tree(dir + "/c");
        });
    return outcomes;
}
