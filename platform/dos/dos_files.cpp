// Directories and handles: the DOS 2.0 calls.
#include "dos_result.h"
#include "platform/dos.h"
#include "platform/machine.h"

// A call that takes a path in DS:DX and CX, and gives AX.
static int path_call(uint16_t ax, const char *path, uint16_t cx) {
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "d"(path), "c"(cx) : "memory");
    return dos_result(carry, ax);
}

int machine_mkdir(const char *path) {
    return path_call(0x3900, path, 0);
}

int machine_delete(const char *path) {
    return path_call(0x4100, path, 0);
}

// 56h: the old name in DS:DX, the new one in ES:DI (ES is DS in a COM program).
int machine_rename(const char *from, const char *to) {
    uint16_t ax = 0x5600;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "d"(from), "D"(to) : "memory");
    return dos_result(carry, ax);
}

// 0Dh has no result of its own: a failure shows only as a critical error while writing.
int machine_flush() {
    uint16_t ax = 0x0D00;
    asm volatile("int $0x21" : "+a"(ax) : : "memory");
    return dos_result(false, 0);
}

int machine_create(const char *path, uint16_t attrib) {
    return path_call(0x3C00, path, attrib);
}

int machine_open(const char *path, uint8_t mode) {
    return path_call(0x3D00 | mode, path, 0);
}

// 3Fh and 40h: handle in BX, count in CX, buffer in DS:DX.
static int transfer_call(uint16_t ax, uint16_t handle, const void *buffer, uint16_t count) {
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry)
                 : "b"(handle), "c"(count), "d"(buffer)
                 : "memory");
    return dos_result(carry, ax);
}

int machine_read(uint16_t handle, void *buffer, uint16_t count) {
    return transfer_call(0x3F00, handle, buffer, count);
}

int machine_write(uint16_t handle, const void *buffer, uint16_t count) {
    return transfer_call(0x4000, handle, buffer, count);
}

int machine_close(uint16_t handle) {
    uint16_t ax = 0x3E00;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "b"(handle) : "memory");
    return dos_result(carry, ax);
}

// 36h: AX sectors per cluster (FFFFh: no such drive), BX free clusters, CX bytes per sector,
// DX clusters in all. The carry flag is not used.
int machine_disk_space(uint8_t drive, disk_space *space) {
    uint16_t ax = 0x3600, bx, cx, dx = drive;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx), "=c"(cx), "+d"(dx));
    if (ax == 0xFFFF) return dos_result(true, 0x0F); // invalid drive
    *space = {ax, bx, cx, dx};
    return dos_result(false, 0) < 0 ? -1 : 0;
}

uint8_t machine_current_drive() {
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax));
    return (uint8_t)ax;
}

// 47h: DL the drive (0 the current one, 1 A:), DS:SI a 64-byte buffer for the path.
int machine_current_dir(uint8_t drive, char *path) {
    uint16_t ax = 0x4700;
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry)
                 : "d"((uint16_t)drive), "S"(path)
                 : "memory");
    return dos_result(carry, ax);
}

// IOCTL 4400h gives the device information word in DX; bit 7 set: a character device.
bool machine_is_console(uint16_t handle) {
    uint16_t ax = 0x4400, info;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry), "=d"(info) : "b"(handle));
    if (dos_result(carry, ax) < 0) return false;
    return info & 0x80;
}

void machine_exit(uint8_t status) {
    asm volatile("int $0x21" : : "a"((uint16_t)(0x4C00 | status)));
    __builtin_unreachable();
}
