// The DOS services that the installation steps call. Everything here is portable: it is written
// once (platform/common) over the few machine calls of platform/machine.h, which each backend
// (platform/dos for real DOS, platform/sim for the PC model) supplies.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// ---- Version query (INT 21h through a register block) ----

// The general registers as DOS sees them; ax..dx also reachable as bytes.
union dos_regs {
    struct {
        uint16_t ax, bx, cx, dx, si, di, cflag, flags;
    } x;
    struct {
        uint8_t al, ah, bl, bh, cl, ch, dl, dh;
    } h;
};

// INT 21h with the registers of `in`; the registers on return go to `out`.
void dos_intdos(const dos_regs *in, dos_regs *out);

// ---- Directory search ----

// DOS's 43-byte find-first record (the DTA). `name` is the 8.3 name as DOS reports it, upper case,
// with its dot, NUL-terminated.
struct __attribute__((packed)) find_block {
    uint8_t reserved[21]; // DOS's own state for find next
    uint8_t attrib;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];
};
static_assert(sizeof(find_block) == 43, "find block is DOS's 43-byte record");

enum : uint8_t {
    DOS_ATTR_READ_ONLY = 0x01,
    DOS_ATTR_HIDDEN = 0x02,
    DOS_ATTR_SYSTEM = 0x04,
    DOS_ATTR_DIRECTORY = 0x10,
    DOS_ATTR_ARCHIVE = 0x20,
};

// 4Eh / 4Fh: 0 when an entry was found (and `fb` holds it), -1 when not.
int find_first(const char *pattern, uint16_t attrib, find_block *fb);
int find_next(find_block *fb);

// ---- Directories and files ----

int make_dir(const char *path);    // 39h: 0, or -1 (also when it exists)
int delete_file(const char *path); // 41h: 0 or -1
// 56h: gives the file `from` the name `to` on the same drive, its bytes and attributes kept.
// 0, or -1: also when `to` exists already.
int rename_file(const char *from, const char *to);
// 0Dh: writes out what DOS holds in its buffers for every drive, so that a file closed before
// is on the disk whole (data, FAT and directory entry) before the next directory write.
// 0, or -1 when that met a critical error.
int flush_buffers();

// 36h: the free space of a drive, as DOS counts it, in whole clusters.
struct disk_space {
    uint16_t sectors_per_cluster, free_clusters, bytes_per_sector, total_clusters;
};
enum : uint8_t { DRIVE_DEFAULT = 0, DRIVE_A = 1, DRIVE_C = 3 }; // drive numbers of 36h and 47h
int disk_free_space(uint8_t drive, disk_space *space); // 0, or -1 when DOS knows no such drive

// 19h: the current drive, 0 for A:, 2 for C:.
uint8_t current_drive();
// 47h: the current directory of a drive (a number as for 36h) into a buffer of 64 bytes: the
// path without drive and leading backslash, "" for the root. 0, or -1 for an invalid drive.
int current_directory(uint8_t drive, char *path);
enum : uint8_t { CURRENT_DRIVE_C = 2, DIRECTORY_PATH_SIZE = 64 };

enum : uint16_t {
    O_READ = 0x0001,
    O_WRITE = 0x0002,
    O_CREATE = 0x0100,
    O_TRUNCATE = 0x0200,
    // Handles move bytes as they stand in any case: the bit is taken as the steps' access values
    // hold it (0x8001, 0x8302) and changes nothing.
    O_BINARY = 0x8000,
};
enum : uint16_t {
    PERM_READ = 0x0100,
    PERM_WRITE = 0x0080, // without it a created file is read-only
};

// A handle, or -1. O_CREATE and O_TRUNCATE go together (a file created, or an existing one
// emptied), or neither (an existing file opened); one alone is refused. The permission is looked
// at only when the file is created.
int handle_open(const char *name, uint16_t access, uint16_t permission = 0);
// Bytes moved (0 at the end of the file), or -1. A count of 0 or 0xFFFF moves nothing and gives 0.
int handle_read(int handle, void *buffer, uint16_t count);
int handle_write(int handle, const void *buffer, uint16_t count);
int handle_close(int handle); // 0 or -1

// The DOS error code of the last failed call, as DOS returned it (2: file not found, ...).
uint16_t dos_error();
enum : uint16_t {
    DOS_ERR_FILE_NOT_FOUND = 2,
    DOS_ERR_PATH_NOT_FOUND = 3,
    DOS_ERR_ACCESS_DENIED = 5,
    DOS_ERR_NO_MORE_FILES = 0x12, // find first or next: no (more) entries match
    DOS_ERR_WRITE_PROTECT = 0x13, // a critical error on a write-protected disk
};

// ---- Text streams ----

// On reading, CR LF becomes LF, a CR not followed by LF stays as it is and ends a line too, and
// the first Ctrl-Z ends the file; LF becomes CR LF on writing (a CR is written as it is) and
// nothing is added at the end. 512-byte buffers.
struct text_stream;

text_stream *stream_open(const char *name, const char *mode); // "r" or "w"; null on failure
// Reads one piece: up to and including the next line end (LF, or a bare CR), at most n - 1
// bytes, then a NUL. Gives the number of bytes stored, NUL bytes of the file among them; 0 at the
// end of the file with nothing read, or when a read failed (stream_failed tells).
int stream_read_piece(char *buffer, int n, text_stream *stream);
// Writes `count` bytes, or a NUL-terminated text. 0, or -1 when a write of this stream has
// failed; after a failed write the stream writes nothing more.
int stream_write(const char *data, uint16_t count, text_stream *stream);
int stream_puts(const char *text, text_stream *stream);
int stream_close(text_stream *stream);         // 0, or -1 when a write or the close failed
bool stream_failed(const text_stream *stream); // a read or write failed

// ---- Standard output and the end of the process ----

void out_string(const char *text); // written unchanged, as text
void out_printf(const char *format, ...);
// Writes out pending stream output, closes every stream and ends with the status's low 8 bits.
[[noreturn]] void end_process(int status);

// ---- Strings ----

// Formats %d (16-bit signed), %s and %% into `buffer`, never writing more than `size` bytes
// (the result is cut and still NUL-terminated). Gives the length written.
int format_text(char *buffer, size_t size, const char *format, va_list args);
size_t str_length(const char *text);
// Copy and append, bounded by the size of `dest`: the result is cut and stays NUL-terminated.
void str_copy(char *dest, size_t size, const char *src);
void str_append(char *dest, size_t size, const char *src);
// A-Z to a-z in the first `length` bytes, in place; every other byte (NUL too) is kept.
void mem_lower(char *text, size_t length);
// Position of the first occurrence of the NUL-terminated `needle` in the first `length` bytes of
// `text` (case-sensitive, NUL bytes of the text compared like any other), or null.
const char *mem_find(const char *text, size_t length, const char *needle);
