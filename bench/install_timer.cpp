// INSTTIME.COM [PROGRAM]: runs PROGRAM (INSTALL.COM when none is named) from the current
// directory through DOS exec (INT 21h 4B00h), with an empty command tail and this program's
// standard handles, and times it with the PIT (bench/pit_clock.h) from just before the exec to
// just after it returns: loading, the whole run and the end of the process. After the
// program's own output it writes "run PERIODS STATUS" (periods of the 1193182 Hz timer, the
// program's exit status); when the exec fails, "run-failed DOS-ERROR".
#include "bench_report.h"
#include "pit_clock.h"
#include "platform/machine.h"

enum : uint16_t { OWN_PARAGRAPHS = 0x1000, NAME_SIZE = 13 }; // a 64 KB segment; 8.3 and NUL

// EXEC's parameter block.
struct __attribute__((packed)) exec_block {
    uint16_t environment; // 0: a copy of this program's
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment, fcb2_offset, fcb2_segment;
};

static const char EMPTY_TAIL[] = {0, '\r'};
static char program[NAME_SIZE] = "INSTALL.COM";
static exec_block block;
static uint32_t saved_esp;

static uint8_t psp_byte(uint16_t offset) {
    uint32_t address = offset;
    uint8_t value;
    asm volatile("movb (%[address]), %[value]" : [value] "=q"(value) : [address] "r"(address));
    return value;
}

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

// 4Ah: the program's own block (at its PSP, ES) to `paragraphs`, leaving the rest to the child.
static bool resize_own_block(uint16_t paragraphs) {
    uint16_t ax = 0x4A00;
    bool carry;
    asm volatile("movw %%cs, %%dx\n\t"
                 "movw %%dx, %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%ds, %%dx\n\t"
                 "movw %%dx, %%es"
                 : "+a"(ax), "+b"(paragraphs), "=@ccc"(carry)
                 :
                 : "edx", "memory");
    return !carry;
}

// 4B00h: gives 0, or DOS's error code. DOS 2.x keeps no register, not even SS:SP, so the
// stack is taken back through CS.
static uint16_t exec_program() {
    uint16_t cs;
    asm("movw %%cs, %[cs]" : [cs] "=r"(cs));
    block.tail_offset = (uint16_t)(uintptr_t)EMPTY_TAIL;
    block.tail_segment = block.fcb1_segment = block.fcb2_segment = cs;
    block.fcb1_offset = 0x5C;
    block.fcb2_offset = 0x6C;
    uint16_t ax = 0x4B00;
    const exec_block *parameters = &block;
    bool carry;
    asm volatile("pushl %%ebp\n\t"
                 "movl %%esp, %%cs:%[saved]\n\t"
                 "int $0x21\n\t"
                 "movw %%cs, %%bx\n\t"
                 "movw %%bx, %%ss\n\t"
                 "movl %%cs:%[saved], %%esp\n\t"
                 "movw %%bx, %%ds\n\t"
                 "movw %%bx, %%es\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "+b"(parameters), "=@ccc"(carry), [saved] "+m"(saved_esp)
                 : "d"(program)
                 : "ecx", "esi", "edi", "memory");
    return carry ? ax : 0;
}

// 4Dh: the status that the program ended with (AL).
static uint8_t child_status() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax));
    return (uint8_t)ax;
}

extern "C" void program_entry() {
    program_from_tail();
    if (!resize_own_block(OWN_PARAGRAPHS)) machine_exit(255);
    pit_clock_begin();
    uint32_t start = pit_clock_now();
    uint16_t error = exec_program();
    uint32_t values[2] = {pit_clock_now() - start, 0};
    pit_clock_end();
    if (error != 0) {
        values[0] = error;
        report_line("run-failed", values, 1);
        machine_exit(255);
    }
    values[1] = child_status();
    report_line("run", values, 2);
    machine_exit(0);
}
