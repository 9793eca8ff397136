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
    std::string name;    // dos-run's --kernel: "msdos", "freedos"
    std::string title;   // "MS-DOS 4.00", "FreeDOS"
    std::string missing; // why runs cannot be made on it here (one line); "" when they can
};

// Every kernel that dos-run knows, in its order (its --kernels lists them, its --check tells for
// each whether it can run here, and what is missing and where it was looked for). None, with
// `problem` set, when dos-run itself cannot be run.
std::vector<dos_kernel> dos_kernels(std::string &problem);

struct dos_request {
    dos_kernel kernel;
    std::string image;                     // the floppy image the installer runs from
    uint8_t major = 5, minor = 0;          // what DOS reports as its version
    std::optional<std::string> config_sys; // C:\CONFIG.SYS before the run; none: drive C empty
};

struct dos_outcome {
    bool started = true; // false: DOS did not run the program (COMMAND.COM found none to run)
    std::string problem; // "" when the run finished; else why not (one line)
    int status = -1;     // the installer's exit status
    std::string out;     // its standard output
    drive_tree drive_c;  // drive C afterwards
};

std::vector<dos_outcome> run_on_dos(const std::vector<dos_request> &requests);
// What `runs` runs on DOS take under TMPDIR, with the floppy image that they start from.
uint64_t dos_runs_room(size_t runs);
