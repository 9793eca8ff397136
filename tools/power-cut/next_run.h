// The judgement of a run of the installer on what a power cut left: after the cut the user runs
// INSTALL.COM again. The run must leave drive C as one uninterrupted installation leaves it
// (every file and folder as that run leaves them, byte for byte; C:\~TMP.SYS the first pass's
// result of the configuration that the run found), or stop before it writes with its one error
// line that names c:\ruv and CHKDSK /F, status 1, drive C as it was. Either way no file may hold
// a line of the user's configuration twice, some file must still hold them all, and fsck.fat
// may find nothing that it did not find before the run.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "drive_files.h"
#include "fsck_findings.h"

// What one uninterrupted installation leaves, and the configuration it started from.
struct installation {
    std::vector<drive_file> files;         // drive C after it
    std::optional<std::string> old_config; // CONFIG.SYS before it (none: there was none)
    std::string new_config;                // CONFIG.SYS after it
    std::optional<std::string> first_pass; // ~TMP.SYS after it, with an old configuration
    std::vector<std::string> kept;         // the user's lines: those of old_config it keeps
};
installation installation_of(const std::vector<drive_file> &before,
                             const std::vector<drive_file> &after);

// Drive C as a run found it or left it.
struct drive_state {
    std::vector<drive_file> files;
    std::string problem; // "" or why the volume cannot be read
    fsck_report fsck;
};

struct next_run_verdict {
    // "installed", "stopped for CHKDSK /F", or what is wrong ("completed, but CONFIG.SYS
    // differs: ...")
    std::string outcome;
    bool right = false;         // installed, or stopped as it should
    bool lines_lost = false;    // no file holds every line of the user's configuration
    bool lines_doubled = false; // a file holds one of them more often than CONFIG.SYS did
    std::vector<std::string> new_findings;
    bool passes() const { return right && !lines_lost && !lines_doubled && new_findings.empty(); }
};

// The run that found `start`, printed `output` (the installer's standard output), ended with
// `status` and left `end`.
next_run_verdict judge_next_run(const installation &whole, const drive_state &start,
                                const std::string &output, int status, const drive_state &end);
