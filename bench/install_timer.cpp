// INSTTIME.COM [PROGRAM]: runs PROGRAM (INSTALL.COM when none is named) from the current
// directory through DOS exec (INT 21h 4B00h), with an empty command tail and this program's
// standard handles, and times it with the PIT (bench/pit_clock.h) from just before the exec to
// just after it returns: loading, the whole run and the end of the process. After the
// program's own output it writes "run PERIODS STATUS" (periods of the 1193182 Hz timer, the
// program's exit status); when the exec fails, "run-failed DOS-ERROR".
#include "bench_report.h"
#include "pit_clock.h"
#include "platform/dos/dos_exec.h"
#include "platform/machine.h"

enum : uint16_t { OWN_PARAGRAPHS = 0x1000, NAME_SIZE = 13 }; // a 64 KB segment; 8.3 and NUL

static char program[NAME_SIZE] = "INSTALL.COM";
// The first word of the command tail, when there is one, names the program.
static void program_from_tail() {
    uint8_t length = psp_byte(0x80);
    uint16_t i = 0, n = 0;
    while (i < length && psp_byte((uint16_t)(0x81 + i)) == ' ')
        i++;
    while (i < length && n + 1 < NAME_SIZE) {
        uint8_t c = psp_byte((uint16_t)(0x81 + i++));
        if (c == ' ' || c == '\r') break;
        program[n++] = (char)c;
    }
    if (n > 0) program[n] = 0;
}

extern "C" void program_entry() {
    program_from_tail();
    if (!dos_resize_own_block(OWN_PARAGRAPHS)) machine_exit(255);
    pit_clock_begin();
    uint32_t start = pit_clock_now();
    uint16_t error = dos_exec(program);
    uint32_t values[2] = {pit_clock_now() - start, 0};
    pit_clock_end();
    if (error != 0) {
        values[0] = error;
        report_line("run-failed", values, 1);
        machine_exit(255);
    }
    values[1] = dos_child_status();
    report_line("run", values, 2);
    machine_exit(0);
}
