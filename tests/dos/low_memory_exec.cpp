// LOWMEM.COM HHHH: runs INSTALL.COM from the current directory with only HHHH (hex) paragraphs
// of memory left free for it, and ends with its exit status. A test of the memory check in the
// startup: DOS loads a COM into the largest free block, so that block is all it gets.
#include "platform/dos/dos_exec.h"
#include "platform/machine.h"

enum : uint16_t { OWN_PARAGRAPHS = 0x1000 }; // this program's own 64 KB segment

static const char PROGRAM[] = "INSTALL.COM";

static void say(const char *text) {
    uint16_t n = 0;
    while (text[n])
        n++;
    machine_write(1, text, n);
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

extern "C" void program_entry() {
    int32_t leave = tail_number();
    if (leave <= 0 || leave > 0xFFFF) {
        say("usage: LOWMEM hex-paragraphs\r\n");
        machine_exit(255);
    }
    if (!dos_resize_own_block(OWN_PARAGRAPHS)) {
        say("LOWMEM: cannot shrink its own block\r\n");
        machine_exit(255);
    }
    uint16_t largest = largest_free_block();
    if (largest > (uint16_t)leave && !allocate((uint16_t)(largest - leave))) {
        say("LOWMEM: cannot allocate the filler block\r\n");
        machine_exit(255);
    }
    if (dos_exec(PROGRAM) != 0) {
        say("LOWMEM: cannot run INSTALL.COM\r\n");
        machine_exit(255);
    }
    machine_exit(dos_child_status());
}
