// The machine calls that each backend supplies: one wrapper per DOS or BIOS service, the I/O
// ports and video memory. platform/dos implements them with INT 21h, INT 10h, in/out and a
// segment override; platform/sim implements them on the model of a DOS PC. Nothing above
// platform/ calls these directly, except the port operations (through platform/ports.h).
#pragma once
#include <stdint.h>

struct disk_space;
struct find_block;
union dos_regs;

// Every call that can fail gives -1 on failure and leaves DOS's error code for machine_error().
// Success values are as DOS returns them in AX.
void machine_intdos(const dos_regs *in, dos_regs *out); // INT 21h, registers in and out
int machine_find_first(const char *pattern, uint16_t attrib, find_block *fb); // 1Ah + 4Eh
int machine_find_next(find_block *fb);                                        // 1Ah + 4Fh
int machine_mkdir(const char *path);                                          // 39h
int machine_delete(const char *path);                                         // 41h
int machine_rename(const char *from, const char *to);                         // 56h
// 0Dh: DOS writes out every buffer it holds (data, FAT, directory). DOS gives no result; -1 when
// the writing met a critical error.
int machine_flush();
int machine_create(const char *path, uint16_t attrib); // 3Ch: handle
int machine_open(const char *path, uint8_t mode);      // 3Dh, mode 0 read, 1 write, 2 both: handle
int machine_read(uint16_t handle, void *buffer, uint16_t count);        // 3Fh: bytes read
int machine_write(uint16_t handle, const void *buffer, uint16_t count); // 40h: bytes written
int machine_close(uint16_t handle);                                     // 3Eh
int machine_disk_space(uint8_t drive, disk_space *space);               // 36h
uint8_t machine_current_drive();                                        // 19h
int machine_current_dir(uint8_t drive, char *path);                     // 47h, 64 bytes
bool machine_is_console(uint16_t handle);       // IOCTL 4400h: a character device, not a file
uint16_t machine_error();                       // DOS's error code of the last failed call
[[noreturn]] void machine_exit(uint8_t status); // 4Ch

// Video BIOS (INT 10h).
uint8_t bios_get_video_mode();          // AH=0Fh
void bios_set_video_mode(uint8_t mode); // AH=00h
