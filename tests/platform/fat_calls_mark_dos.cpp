// The mark on DOS: INT 13h writes the sector to the first hard disk (cylinder 0, head 0, sector
// 63 of the track: the disk's sector 62), past DOS and its buffers.
#include "fat_calls_mark.h"

void fat_calls_mark(uint16_t number) {
    static char sector[512];
    fat_calls_mark_bytes(number, sector);
    uint16_t ax = 0x0301, cx = FAT_CALLS_MARK_SECTOR + 1, dx = 0x0080;
    asm volatile("push %%es\n\t"
                 "push %%ds\n\t"
                 "pop %%es\n\t"
                 "int $0x13\n\t"
                 "pop %%es"
                 : "+a"(ax), "+c"(cx), "+d"(dx)
                 : "b"(sector)
                 : "memory", "cc");
}
