// The logo step run inside the test program on the PC model, as install_main runs it: the
// EGAVGA driver registered, "ruvlogo.bmp" in the current directory, then show_logo. Graphics
// mode is left again afterwards, so one process can run any number of them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logo_reference.h"
#include "sim_machine.h"

struct logo_run {
    bool graphics = false;              // the model was in mode 12h when show_logo returned
    std::unique_ptr<vga_screen> screen; // the screen then (with graphics)
    long calls = 0;                     // counted DOS calls of show_logo
    std::vector<sim_port_access> ports; // with record_ports: every port access of show_logo
    uint8_t mode_after = 0;             // the video mode once graphics mode was left again
};

// `file` as ruvlogo.bmp (none: no logo file); `fail_call` as in sim_options.
logo_run run_show_logo(const std::optional<std::string> &file, long fail_call = 0,
                       bool record_ports = false);

// "" when the screen shows `want` (every pixel and the sixteen palette registers), otherwise
// what differs, with the first differing pixels.
std::string frame_difference(const vga_screen &screen, const logo_frame &want);
std::string frame_difference(const logo_frame &got, const logo_frame &want);
// The model's screen as a frame (pixel values and palette).
logo_frame frame_of(const vga_screen &screen);

// A pixel's worked value: palette index `colour` at (x, y).
struct listed_pixel {
    int x, y, colour;
};
// "" when the screen shows the listed pixels (and, with `all_listed`, entry 0 everywhere else),
// otherwise what differs.
std::string listed_difference(const vga_screen &screen, const std::vector<listed_pixel> &pixels,
                              bool all_listed);
