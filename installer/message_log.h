// The message log: every reported line waits here while the logo is on the screen and reaches
// standard output only when show_messages runs, after graphics mode has been left.
#pragma once
#include <stdint.h>

enum : uint8_t { MSG_SLOTS = 25, MSG_SLOT_SIZE = 80 };

extern char msg_lines[MSG_SLOTS][MSG_SLOT_SIZE];
extern int16_t msg_count;

// Formats one line (%d, %s) into the next slot. A line longer than 79 characters is cut to 79;
// a line after the 25th is dropped (msg_count stays at 25).
void log_line(const char *format, ...);
// Leaves graphics mode, then writes every logged line to standard output unchanged.
void show_messages();
// log_line, show_messages, then the end of the process with status 1.
[[noreturn]] void fail_install(const char *format, ...);
