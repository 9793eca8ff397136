// The DOS test build's screen on an emulator against the PC model: INSTDUMP.COM saves the screen
// to C:\SCREEN.DMP just before it leaves graphics mode; the PNG that vga-dump-png makes of it
// must be install-sim's screenshot of the same distribution, pixel for pixel, and its planes,
// palette registers and DAC those of the model's logo step.
#pragma once
#include <functional>
#include <string>

#include "harness.h"

// Runs INSTDUMP.COM of the distribution `dist` with drive C `drive_c` on an emulator.
using dump_runner = std::function<run_result(const std::string &dist, const std::string &drive_c)>;

void expect_dump_matches_model(const std::string &logo, const dump_runner &run_dump,
                               const std::string &emulator);

// Logos that every emulator draws: the sample distribution's, and an odd width over two chunks
// in a file that ends before the last row.
std::string sample_logo();
std::string odd_width_logo();
