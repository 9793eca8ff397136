// The drives and processors of a period PC, on which the floppy-wait benchmark replays the disk
// requests of an installation recorded on a real DOS kernel: a 1.44 MB floppy drive, a hard disk
// as drive C, and the instructions run between the requests at a processor's speed. Every
// parameter is here, with where it comes from (the README's "Waiting for the floppy" names the
// sources).
#pragma once
#include <array>
#include <string>
#include <vector>

// A 3.5-inch 1.44 MB drive as the PC AT BIOS drives it (its diskette parameter table for the
// drive, DF 02 25 02 12 1B FF 6C F6 0F 08), with the track of the standard format (IBM System/34,
// 500 kbit/s MFM, 18 sectors of 512 bytes, the format gap 6Ch of the table).
struct floppy_drive {
    double byte_ms = 0.016;    // 500 kbit/s: 16 us a byte
    int track_bytes = 12500;   // 300 rpm: a revolution of 200 ms is 12500 bytes
    int sectors = 18;          // byte 4
    int index_gap_bytes = 146; // from the index to sector 1's ID: GAP4a 80, sync 12, IAM 4, GAP1 50
    int sector_bytes = 682;    // ID 22, GAP2 22, data with its sync and CRC 530, GAP3 108 (byte 7)
    // The ID field begins with 12 sync bytes, in which the controller locks on; it must be
    // reading by the address mark after them, or it waits for the next one.
    int id_sync_bytes = 12;
    int data_end_bytes = 562;     // from a sector's ID address mark to the end of its data
    double step_ms = 6;           // byte 0, step rate Dh: 6 ms a cylinder
    double settle_ms = 15;        // byte 9: head settle after a seek
    double motor_start_ms = 1000; // byte 10: 8 eighths of a second before a read on a motor off
    double motor_off_ms = 37 * (65536 / 1193.182); // byte 2: off 25h timer ticks after a request
    double revolution_ms() const { return byte_ms * track_bytes; }
};

// Drive C: a 40 MB hard disk of the time, the Seagate ST-251-1 (3600 rpm, 17 sectors a track of
// MFM, 28 ms average access): a request on another cylinder than the last takes the average seek,
// every request half a revolution on average, then its sectors.
struct hard_drive {
    double revolution_ms = 60000.0 / 3600;
    int sectors = 17;
    double seek_ms = 28;
};

// A processor's speed in the instructions of the recorded run (QEMU counts them).
struct cpu_speed {
    const char *name;
    double instructions_per_ms;
};
// A 386SX at 16 MHz: the 386's 4 clocks an instruction (the 4 to 6 MIPS it was sold with at 16 to
// 25 MHz), and half again for the SX's 16-bit bus, which fetches code and every 32-bit operand in
// two bus cycles: about 6.4 clocks, 2.5 million instructions a second.
const cpu_speed CPU_386SX_16 = {"a 386SX-16", 2500};
// DOSBox at cycles=fixed 3000 runs 3000 instructions in an emulated millisecond.
const cpu_speed CPU_DOSBOX_3000 = {"DOSBox cycles=fixed 3000", 3000};

enum cause { ROTATION, TRANSFER, SEEKS, MOTOR, DRIVE_C, CPU, CAUSES };
extern const char *const CAUSE_NAMES[CAUSES]; // "rotation", ...

// A BIOS disk request (INT 13h) as the caller made it.
struct disk_request {
    enum drive_kind { none, floppy, drive_c } on = none;
    int function = 0; // AH: 02h read, 03h write, 04h verify, 00h reset; others take no time
    int count = 0, cylinder = 0, head = 0, sector = 0;
};
// A stretch of the run: the instructions run since the last stretch ended, then a request.
struct run_step {
    int phase = 0;
    double instructions = 0;
    disk_request request; // none: only the instructions
};

// The wait, in ms, by phase and cause, and what the floppy read.
struct wait_report {
    std::vector<std::array<double, CAUSES>> by_phase;
    long floppy_requests = 0, floppy_sectors = 0, drive_c_requests = 0;
    double phase_total(size_t phase) const;
    double cause_total(cause c) const;
    double total() const;
};
wait_report replay(const std::vector<run_step> &steps, size_t phases, const cpu_speed &cpu,
                   const floppy_drive &floppy = floppy_drive(),
                   const hard_drive &disk = hard_drive());
