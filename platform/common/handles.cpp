// The handle operations and directory calls over the machine's DOS functions.
#include "platform/dos.h"
#include "platform/machine.h"

void dos_intdos(const dos_regs *in, dos_regs *out) {
    machine_intdos(in, out);
}

int find_first(const char *pattern, uint16_t attrib, find_block *fb) {
    return machine_find_first(pattern, attrib, fb) < 0 ? -1 : 0;
}

int find_next(find_block *fb) {
    return machine_find_next(fb) < 0 ? -1 : 0;
}

int make_dir(const char *path) {
    return machine_mkdir(path) < 0 ? -1 : 0;
}

int delete_file(const char *path) {
    return machine_delete(path) < 0 ? -1 : 0;
}

int rename_file(const char *from, const char *to) {
    return machine_rename(from, to) < 0 ? -1 : 0;
}

int flush_buffers() {
    return machine_flush() < 0 ? -1 : 0;
}

int disk_free_space(uint8_t drive, disk_space *space) {
    return machine_disk_space(drive, space) < 0 ? -1 : 0;
}

uint8_t current_drive() {
    return machine_current_drive();
}

int current_directory(uint8_t drive, char *path) {
    return machine_current_dir(drive, path) < 0 ? -1 : 0;
}

uint16_t dos_error() {
    return machine_error();
}

int handle_open(const char *name, uint16_t access, uint16_t permission) {
    uint8_t mode = (uint8_t)((access & 3) - 1); // 0 read, 1 write, 2 both
    if (mode > 2) return -1;
    // DOS 2.0 has no "create if absent" flag: 3Ch creates a file or empties an existing one (and
    // fails on a read-only file), 3Dh opens an existing one. So creating and truncating come
    // together; one without the other is not offered.
    uint16_t replace = access & (O_CREATE | O_TRUNCATE);
    if (replace == (O_CREATE | O_TRUNCATE))
        return machine_create(name, (permission & PERM_WRITE) ? 0 : DOS_ATTR_READ_ONLY);
    if (replace) return -1;
    return machine_open(name, mode);
}

// A write of 0 bytes would truncate the file at its position; a count of 0xFFFF is refused.
static bool moves_nothing(uint16_t count) {
    return count == 0 || count == 0xFFFF;
}

int handle_read(int handle, void *buffer, uint16_t count) {
    if (moves_nothing(count)) return 0;
    return machine_read((uint16_t)handle, buffer, count);
}

int handle_write(int handle, const void *buffer, uint16_t count) {
    if (moves_nothing(count)) return 0;
    return machine_write((uint16_t)handle, buffer, count);
}

int handle_close(int handle) {
    return machine_close((uint16_t)handle) < 0 ? -1 : 0;
}
