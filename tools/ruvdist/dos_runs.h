// Runs of a distribution's own INSTALL.COM on a real DOS kernel: FreeDOS under QEMU through
// tools/freedos-run, the floppy image in a floppy drive, each run on a fresh FAT16 drive C. The
// runs go side by side.
#pragma once
#include <optional>
#include <stdint.h>
#include <string>
#include <vector>

#include "model_runs.h"

struct dos_request {
    std::string image;                     // the floppy image the installer runs from
    uint8_t major = 5, minor = 0;          // what DOS reports as its version
    std::optional<std::string> config_sys; // C:\CONFIG.SYS before the run; none: drive C empty
};

struct dos_outcome {
    std::string problem; // "" when the run finished; else why not (one line)
    int status = -1;     // the installer's exit status
    std::string out;     // its standard output
    drive_tree drive_c;  // drive C afterwards
};

// "" when FreeDOS runs can be made here, else one line naming what is missing and where it was
// looked for.
std::string dos_runs_missing();
std::vector<dos_outcome> run_on_dos(const std::vector<dos_request> &requests);
