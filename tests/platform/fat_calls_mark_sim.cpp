// The mark on the PC model: the same sector written to drive C's image past DOS's buffers, as
// INT 13h writes it on DOS (nothing on a host folder).
#include "fat_calls_mark.h"
#include "sim_machine.h"

void fat_calls_mark(uint16_t number) {
    static char sector[512];
    fat_calls_mark_bytes(number, sector);
    sim_bios_disk_write(FAT_CALLS_MARK_SECTOR, sector);
}
