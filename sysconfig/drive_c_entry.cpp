#include "drive_c_entry.h"
#include "platform/dos.h"

entry_kind look_up_entry(const char *path, uint32_t *size) {
    static find_block entry;
    uint16_t wanted = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
    if (find_first(path, wanted, &entry) != 0) return ENTRY_ABSENT;
    if (size) *size = entry.size;
    uint8_t refused = DOS_ATTR_READ_ONLY | wanted;
    return (entry.attrib & refused) ? ENTRY_REFUSED : ENTRY_PLAIN;
}
