// The DOS test build's screen on an emulator against the PC model: INSTDUMP.COM saves the screen
// to C:\SCREEN.DMP just before it leaves graphics mode; the PNG that vga-dump-png makes of it
// must be install-sim's screenshot of the same distribution, pixel for pixel, and its planes,
// palette registers and DAC those of the model's logo step.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

// Runs INSTDUMP.COM of the distribution `dist` with drive C `drive_c` on an emulator.
using dump_runner = std::function<run_result(const std::string &dist, const std::string &drive_c)>;

// With `same_as`, the dump is also the model's screen for that logo (the raw file of an RLE4
// picture, say).
void expect_dump_matches_model(const std::string &logo, const dump_runner &run_dump,
                               const std::string &emulator, const std::string &same_as = "");

// A logo of the emulators' tables, and the raw file of the same picture for an RLE4 one.
struct dump_case {
    const char *name;
    std::string (*logo)();
    std::string (*same_as)() = nullptr;
};
// The logos that every emulator draws: the sample distribution's (RLE4) and the same picture
// raw; an odd width over two chunks in a file that ends before the last row; RLE4 absolute runs
// across the chunk seams, and the same stream cut short inside its second chunk.
const std::vector<dump_case> &dump_cases();
void PrintTo(const dump_case &c, std::ostream *out);
std::string sample_logo();
