#include "dos_exec.h"

// EXEC's parameter block.
struct __attribute__((packed)) exec_block {
    uint16_t environment; // 0: a copy of this program's
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment, fcb2_offset, fcb2_segment;
};

static const char EMPTY_TAIL[] = {0, '\r'};
static exec_block block;
static uint32_t saved_esp;

uint8_t psp_byte(uint16_t offset) {
    uint32_t address = offset;
    uint8_t value;
    asm volatile("movb (%[address]), %[value]" : [value] "=q"(value) : [address] "r"(address));
    return value;
}

// The program's own block starts at its PSP, the segment of a COM program (ES for 4Ah).
bool dos_resize_own_block(uint16_t paragraphs) {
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

// DOS 2.x keeps no register across EXEC, not even SS:SP, so the stack is taken back through CS.
uint16_t dos_exec(const char *program) {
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

uint8_t dos_child_status() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax));
    return (uint8_t)ax;
}
