#include "platform/machine.h"

// Some video BIOSes do not keep BP, SI or DI across INT 10h: BP is saved around the call, the
// others are given to the compiler as clobbered.

// 0Fh: AL the mode, AH the columns, BH the active page.
uint8_t bios_get_video_mode() {
    uint16_t ax = 0x0F00;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi");
    return (uint8_t)ax;
}

// 00h: some BIOSes give a status in AL.
void bios_set_video_mode(uint8_t mode) {
    uint16_t ax = mode;
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory");
}
