// The model of a DOS PC that install-sim runs the installer on: its settings, and what tests may
// look at. Drive C is a host folder or a FAT16 disk image, the current directory (the
// distribution) is the process's working directory, and every DOS service call is counted so
// that any one can be made to fail.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "vga_screen.h"

struct sim_options {
    std::string drive_c; // host folder that is drive C (this or c_image)
    // A disk image (master boot record, a FAT16 partition) that is drive C, changed in place;
    // and where its sector writes go, in order (a write log), "" for nowhere.
    std::string c_image, record_writes;
    std::string current_dir; // host folder that is the current directory; "" = working directory
    // The current directory's DOS names in directory order (a floppy image's); names not in it
    // come after them. Empty: by name.
    std::vector<std::string> dir_order;
    uint8_t dos_major = 5, dos_minor = 0;
    long fail_call = 0; // the Nth counted DOS call fails (0: none)
    // How a failed write goes (a write to a file or to standard output).
    enum write_fault_kind : uint8_t {
        DISK_FILLS, // half of it fits, and the count says so, as on a disk that fills up
        NOTHING,    // a write fault (critical error): nothing of it written, the call fails
        PART,       // a write fault after half of it reached the disk: the call fails
    } write_fault = DISK_FILLS;
    bool trace_calls = false; // one line per counted call on standard error
    // Bytes free on drive C, in whole clusters (-1: no limit; on an image, what its FAT holds):
    // a host folder is a FAT16 volume of as many clusters as FAT16 has, an image keeps the
    // lowest free clusters and has the others marked bad, as dos-run --free does.
    long long disk_free = -1;
    uint32_t cluster_size = 2048; // bytes a cluster of drive C, as on a FAT16 disk of 64-128 MB
    // Entries of drive C's root directory, its volume label's among them, as on a FAT16 hard
    // disk; a subdirectory grows as it needs.
    uint32_t root_entries = 512;
    // Drive C is write-protected, and the program's critical-error handler answers "fail".
    bool write_protect = false;
    std::string screenshot;  // PNG of the screen as it stood when graphics mode was left
    bool dist_given = false; // install-sim --dist: the distribution was named
};

// Sets the model up for a run; "" or why drive C cannot be taken (an image that is no FAT16
// disk, or that --disk-free asks more of than it has free).
std::string sim_configure(const sim_options &options);

// install-sim's exit status when the machine failed it (the screenshot cannot be written), as
// for a bad command line; the installer's own are 0 and 1.
enum : int { SIM_MACHINE_FAILURE = 2 };
const sim_options &sim_settings();

// ---- Counted DOS calls (sim_machine.cpp) ----

// Counts one DOS service call; true when this is the call that is to fail.
bool sim_count_call(const char *name, const std::string &detail);
long sim_call_count();
// Records the DOS error of a failed call for machine_error(); gives -1.
int sim_fail(uint16_t error);

// DOS error codes the model gives, besides those of platform/dos.h.
enum : uint16_t {
    ERR_TOO_MANY_OPEN = 4,
    ERR_ROOT_FULL = 5, // what MS-DOS 4.00 gives for a new entry in a full root (FreeDOS: 4)
    ERR_INVALID_HANDLE = 6,
    ERR_INVALID_DRIVE = 0x0F,
    ERR_NOT_SAME_DEVICE = 0x11,
    ERR_NO_MORE_FILES = 0x12,
    ERR_WRITE_FAULT = 0x1D, // a critical error: the disk could not be written
    ERR_READ_FAULT = 0x1E,
    ERR_GENERAL_FAILURE = 0x1F,
};

// INT 13h's write of one 512-byte sector of drive C's disk (an image's; false for a host
// folder), past DOS and its buffers, as a test program makes it.
bool sim_bios_disk_write(uint64_t disk_sector, const char *data);

// ---- Drive model (sim_drive.cpp) ----

// An entry of a directory as DOS sees it.
struct sim_entry {
    std::string dos_name;  // as DOS reports it ("NAME.EXT", "." and "..")
    std::string host_name; // a host folder's entry: its host name
    bool directory, read_only, hidden, system;
    uint32_t size;
    long mtime;
    std::string name11; // the 11 bytes that DOS compares with a search's pattern
    uint8_t attrib = 0; // the attribute byte as DOS reports it
    uint16_t date = 0, time = 0;
    uint16_t first_cluster = 0; // an image's entry: its first cluster
    uint32_t slot = 0;          // an image's entry: the byte of its slot in the volume
};

// A directory of a drive: a host folder, or an image's directory by its first cluster.
struct sim_dir {
    bool root = true;
    std::string host;
    uint16_t cluster = 0;
};

class drive_store;
// A DOS path resolved, or the DOS error code that refuses it.
struct sim_path {
    uint16_t error = 0;           // 0, 2 (file not found) or 3 (path not found)
    drive_store *store = nullptr; // the drive's
    sim_dir dir;                  // the directory that holds (or would hold) the entry
    std::string host;             // a host folder's: the host path of the entry (may not exist)
    std::string dos_name;         // canonical upper-case 8.3 name of the last component
    bool exists = false;
    sim_entry entry; // the entry, when it exists
    bool on_drive_c = false;
    bool hidden_or_system = false; // the existing entry's attributes
    bool in_root_of_c = false;     // the entry's folder is the root directory of drive C
};
sim_path sim_resolve(const char *dos_path);
// Where the current directory lies: inside drive C's folder it is that directory of drive C
// (`dos_path` as DOS gives it for 47h, "RUV" or "" for the root), else the root of drive A.
struct sim_location {
    bool on_drive_c = false;
    std::string dos_path;
};
sim_location sim_current_location();
// Upper-case 8.3 form of a name component, truncated as DOS truncates; "" when not a valid name.
std::string dos_canonical_name(const std::string &name, bool wildcards);
// An entry's 11 bytes (sim_entry::name11) against a pattern in that form.
bool dos_matches(const std::string &pattern_fcb, const std::string &name11);
std::string dos_fcb_form(const std::string &canonical_name); // "NAME    EXT", '*' as '?'...
// Host entries of a folder that have valid 8.3 names, in directory order (sorted by their
// upper-case names, or as sim_options::dir_order gives them); no "." and "..".
std::vector<sim_entry> sim_list(const std::string &host_dir);
bool sim_read_only(const std::string &host_path);

// ---- Display model (sim_vga.cpp) ----

uint8_t sim_video_mode();
bool sim_in_graphics_mode(); // mode 12h: what goes to the console is drawn over, and lost
const vga_screen &sim_current_screen();
// The screen captured the moment graphics mode was left; null when that never happened.
const vga_screen *sim_screen_left();

struct sim_port_access {
    bool write;
    uint16_t port;
    uint8_t value;
};
void sim_record_ports(bool on);
std::vector<sim_port_access> &sim_port_log();

// Video memory of the modelled adapter (A000h), through the graphics controller.
uint8_t sim_vram_read(uint16_t offset);
void sim_vram_write(uint16_t offset, uint8_t value);
