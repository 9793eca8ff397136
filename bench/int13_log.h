// The record that dos-run --record-int13 makes of a run (tools/dos/int13_log.S: the BIOS disk
// requests with the times they began and ended, and the DOS calls that name a file), as the
// steps that the drive model replays: the instructions run between the requests, the requests,
// and the phases of the installation that the DOS calls mark.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "drive_model.h"

// The phases, from the command to the prompt: COMMAND.COM finding and loading INSTALL.COM (from
// its find first or exec), the logo (from the open of RUVLOGO.BMP), CONFIG.SYS (from the driver
// search), the copies (from the making of C:\RUV), and back to the prompt (from INSTALL.COM's end
// to COMMAND.COM's next DOS call that names a file).
enum : size_t { PHASE_LOAD, PHASE_LOGO, PHASE_CONFIG, PHASE_COPIES, PHASE_PROMPT, PHASES };
extern const char *const PHASE_NAMES[PHASES];

// QEMU's -icount shift=4 of dos-run: an instruction is 16 ns of its clock, a timer period
// 1/1193182 s, so about 52 instructions a period.
const double INSTRUCTIONS_PER_PERIOD = 1e9 / 1193182.0 / 16;

struct recorded_run {
    std::vector<run_step> steps;
    // BIOS drive numbers: 01h the distribution's floppy (drive B under dos-run) is the floppy
    // model's; 00h the boot floppy, whose COMMAND.COM a PC that starts from its hard disk has on
    // drive C, and 80h drive C, are drive C's; 81h, where dos-run keeps the output, is left out.
    long left_out = 0; // requests on a drive of dos-run's own
};

// "" or what keeps the record from being used (one line); `instructions_per_period` converts the
// times. A record without the end of INSTALL.COM, or without its start, is refused.
std::string read_int13_log(const std::string &bytes, double instructions_per_period,
                           recorded_run &run);
