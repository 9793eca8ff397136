#include "platform/machine.h"

// 0Fh: AL the mode, AH the columns, BH the active page.
uint8_t bios_get_video_mode() {
    uint16_t ax = 0x0F00, bx;
    asm volatile("int $0x10" : "+a"(ax), "=b"(bx));
    return (uint8_t)ax;
}

// 00h: some BIOSes give a status in AL.
void bios_set_video_mode(uint8_t mode) {
    uint16_t ax = mode;
    asm volatile("int $0x10" : "+a"(ax) : : "memory");
}
