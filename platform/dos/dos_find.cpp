// Directory search: DOS keeps its search state in the DTA, so the find block is made the DTA
// before each call.
#include "dos_result.h"
#include "platform/dos.h"
#include "platform/machine.h"

static void set_dta(find_block *fb) {
    asm volatile("int $0x21" : : "a"((uint16_t)0x1A00), "d"(fb) : "memory");
}

int machine_find_first(const char *pattern, uint16_t attrib, find_block *fb) {
    set_dta(fb);
    uint16_t ax = 0x4E00;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "c"(attrib), "d"(pattern) : "memory");
    return dos_result(carry, ax);
}

int machine_find_next(find_block *fb) {
    set_dta(fb);
    uint16_t ax = 0x4F00;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : : "memory");
    return dos_result(carry, ax);
}
