// The marks of FATCALLS.COM and fat-calls-sim: before each call of the script, one sector write
// to drive C outside the volume (sector 62 of the disk, between the master boot record and the
// partition), which the BIOS makes and not DOS, holding "FATCALLS MARK" and the call's number.
// In a write log the marks divide the writes between the calls.
#pragma once
#include <stdint.h>

enum : uint32_t { FAT_CALLS_MARK_SECTOR = 62 };
void fat_calls_mark(uint16_t number);

// The sector's bytes: "FATCALLS MARK 00012" and zeros.
inline void fat_calls_mark_bytes(uint16_t number, char sector[512]) {
    const char text[] = "FATCALLS MARK ";
    for (int i = 0; i < 512; i++)
        sector[i] = 0;
    for (int i = 0; text[i]; i++)
        sector[i] = text[i];
    for (int i = 4; i >= 0; i--, number /= 10)
        sector[14 + i] = (char)('0' + number % 10);
}
