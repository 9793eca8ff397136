// LOWMEM.COM HHHH: runs INSTALL.COM from the current directory with only HHHH (hex) paragraphs
// of memory left free for it, and ends with its exit status. A test of the memory check in the
// startup: DOS loads a COM into the largest free block, so that block is all it gets.
#include "platform/machine.h"

enum : uint16_t { OWN_PARAGRAPHS = 0x1000 }; // this program's own 64 KB segment

// EXEC's parameter block.
struct __attribute__((packed)) exec_block {
    uint16_t environment; // 0: a copy of this program's
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment, fcb2_offset, fcb2_segment;
};

static const char EMPTY_TAIL[] = {0, '\r'};
static const char PROGRAM[] = "INSTALL.COM";
static exec_block block;
static uint32_t saved_esp;

static void say(const char *text) {
    uint16_t n = 0;
    while (text[n])
        n++;
    machine_write(1, text, n);
}

static uint16_t segment_of_program() {
    uint16_t cs;
    asm("movw %%cs, %[cs]" : [cs] "=r"(cs));
    return cs;
}

static uint8_t psp_byte(uint16_t offset) {
    uint32_t address = offset;
    uint8_t value;
    asm volatile("movb (%[address]), %[value]" : [value] "=q"(value) : [address] "r"(address));
    return value;
}

// The hexadecimal number of the command tail, or -1.
static int32_t tail_number() {
    uint8_t length = psp_byte(0x80);
    int32_t n = -1;
    for (uint16_t i = 0; i < length; i++) {
        uint8_t c = psp_byte(0x81 + i);
        int32_t digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
        if (digit >= 0) n = (n < 0 ? 0 : n) * 16 + digit;
    }
    return n;
}

// 4Ah: the program's own block (at its PSP, ES) to `paragraphs`.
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

// 48h with BX=FFFFh fails and gives the largest free block in BX.
static uint16_t largest_free_block() {
    uint16_t ax = 0x4800, bx = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc", "memory");
    return bx;
}

static bool allocate(uint16_t paragraphs) {
    uint16_t ax = 0x4800;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs), "=@ccc"(carry) : : "memory");
    return !carry;
}

// 4B00h. DOS 2.x keeps no register, not even SS:SP, so the stack is taken back through CS.
static bool exec_program() {
    uint16_t cs = segment_of_program();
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
                 : "d"(PROGRAM)
                 : "ecx", "esi", "edi", "memory");
    return !carry;
}

// 4Dh: the status that the program ended with (AL).
static uint8_t child_status() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax));
    return (uint8_t)ax;
}

extern "C" void program_entry() {
    int32_t leave = tail_number();
    if (leave <= 0 || leave > 0xFFFF) {
        say("usage: LOWMEM hex-paragraphs\r\n");
        machine_exit(255);
    }
    if (!resize_own_block(OWN_PARAGRAPHS)) {
        say("LOWMEM: cannot shrink its own block\r\n");
        machine_exit(255);
    }
    uint16_t largest = largest_free_block();
    if (largest > (uint16_t)leave && !allocate((uint16_t)(largest - leave))) {
        say("LOWMEM: cannot allocate the filler block\r\n");
        machine_exit(255);
    }
    if (!exec_program()) {
        say("LOWMEM: cannot run INSTALL.COM\r\n");
        machine_exit(255);
    }
    machine_exit(child_status());
}
