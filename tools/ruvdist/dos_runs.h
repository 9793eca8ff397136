// Runs of a distribution's own INSTALL.COM on the real DOS kernels, MS-DOS 4.00 and FreeDOS under
// QEMU through tools/dos-run, the floppy image in a floppy drive, each run on a fresh FAT16 drive
// C. The runs go side by side, those of every kernel at once.
#pragma once
#include <optional>
#include <stdint.h>
#include <string>
#include <vector>

#include "model_runs.h"

struct dos_kernel {
    std::string name;  // dos-run's --kernel: "msdos", "freedos"
    std::string title; // "MS-DOS 4.00", "FreeDOS"
};

// The kernels that runs can be made on here, in dos-run's order (its --kernels lists them, its
// --check tells for each). For the others, `missing` gets the lines naming what is missing and
// where it was looked for.
std::vector<dos_kernel> dos_kernels_here(std::vector<std::string> &missing);

struct dos_request {
    dos_kernel kernel;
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

std::vector<dos_outcome> run_on_dos(const std::vector<dos_request> &requests);
