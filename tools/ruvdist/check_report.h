// What ruvdist check reports: the table of the runs, one row for each row of the installer's
// version decision, with each kernel's result, the CONFIG.SYS that a customer's became, and the
// findings; as text (the table on standard output, the findings on standard error) or as one
// JSON document on standard output, whose shape the README gives.
#pragma once
#include <string>
#include <vector>

#include "findings.h"

// What one kernel made of a row: "model" (the PC model), or a real DOS kernel under QEMU by
// dos-run's name for it ("msdos", "freedos").
struct kernel_run {
    std::string kernel;
    std::string title;  // "the PC model", "MS-DOS 4.00", "FreeDOS"
    int status = -1;    // the installer's exit status; -1 when the run did not finish
    std::string result; // "installed", or the line the run ended with
};

struct check_row {
    std::string version;   // the row's label, "5.x and 4.x"
    std::string driver;    // the driver the model's run installed; "" when none
    std::string capacity;  // as the run showed it, "120 MB"; "" when none
    std::string companion; // the driver's companion; "" without a driver
    bool companion_missing = false;
    std::vector<kernel_run> runs; // the model's first
};

// A kernel that the check was asked to run on: the model always, the real ones with --dos.
struct kernel_asked {
    std::string kernel, title; // as in kernel_run
    bool ran = false;
    std::string reason; // why it did not run; "" when it ran
};

// The JSON report's format: its number goes up when a field changes its meaning or goes away.
enum : int { CHECK_JSON_FORMAT = 1 };

struct check_report {
    std::string source;                // the distribution as given
    bool image = false;                // a floppy image, else a folder
    std::vector<kernel_asked> kernels; // the model first
    std::vector<check_row> rows;
    bool config_given = false;             // --config
    std::string config_row;                // the first row whose run installed; "" when none did
    std::vector<std::string> config_lines; // its C:\CONFIG.SYS afterwards
    std::vector<finding> findings;
    int status = 0; // the exit status
};

// The header line, the table and CONFIG.SYS on standard output (not with `quiet`), the findings
// on standard error (without the notices with `quiet`).
void print_text_report(const check_report &report, bool quiet);
void print_json_report(const check_report &report);
