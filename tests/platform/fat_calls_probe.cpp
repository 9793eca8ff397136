// FATCALLS.COM and fat-calls-sim: the DOS calls that the script CALLS.TXT (in the current
// directory) names, one a line, each result on a line of standard output; before each call a
// mark goes among drive C's sector writes (fat_calls_mark, each machine's own), so that a write
// log shows which writes each call made and when. Built for DOS and for the PC model from this
// one source, so that both run the same calls on the same disk.
//
// The script's lines (N a handle slot 0-9, PATH a DOS path, COUNT a decimal number):
//   create N PATH           open N PATH MODE (0 read, 1 write, 2 both)
//   write N COUNT CHAR      COUNT bytes of CHAR in one call
//   read N COUNT            the bytes read, their sum and the first 40 of them
//   close N                 delete PATH     rename PATH PATH     mkdir PATH
//   find PATTERN ATTRIB     every entry that find first and find next give (ATTRIB in hex)
//   free                    36h of drive C
//   flush                   0Dh
#include "fat_calls_mark.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "probe_output.h"

namespace {

void say_hex(uint8_t b) {
    static const char hex[] = "0123456789ABCDEF";
    char text[3] = {hex[b >> 4], hex[b & 15], 0};
    say(text);
}

// "ok", the handle, or "error N" with DOS's error code.
int report(int result, bool value = false) {
    if (result < 0) {
        say("error ");
        say_number(machine_error());
    } else if (value) {
        say_number((uint32_t)result);
    } else {
        say("ok");
    }
    say("\r\n");
    return result;
}

char script[4096];
char block[32768];
int handles[10];

// The words of a line: up to four, NUL-terminated in place.
int split(char *line, char *words[4]) {
    int n = 0;
    char *p = line;
    while (*p && n < 4) {
        while (*p == ' ')
            p++;
        if (!*p) break;
        words[n++] = p;
        while (*p && *p != ' ')
            p++;
        if (*p) *p++ = 0;
    }
    return n;
}

uint32_t number_of(const char *text, uint32_t base = 10) {
    uint32_t n = 0;
    for (; *text; text++) {
        char c = *text;
        uint32_t digit = c >= '0' && c <= '9'   ? (uint32_t)(c - '0')
                         : c >= 'A' && c <= 'F' ? (uint32_t)(c - 'A' + 10)
                                                : 0;
        n = n * base + digit;
    }
    return n;
}

// The bytes as they stand where they are printable, else \xNN.
void say_bytes(const char *bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        uint8_t b = (uint8_t)bytes[i];
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            char text[2] = {(char)b, 0};
            say(text);
        } else {
            say("\\x");
            say_hex(b);
        }
    }
}

void read_call(int handle, uint32_t count) {
    uint32_t total = 0, sum = 0;
    uint16_t shown = 0;
    static char first[40];
    int got = 0;
    while (total < count) {
        uint32_t piece = count - total > sizeof block ? sizeof block : count - total;
        got = machine_read((uint16_t)handle, block, (uint16_t)piece);
        if (got <= 0) break;
        for (int i = 0; i < got; i++) {
            sum += (uint8_t)block[i];
            if (shown < sizeof first) first[shown++] = block[i];
        }
        total += (uint32_t)got;
    }
    if (got < 0) {
        report(got);
        return;
    }
    say_number(total);
    say(" bytes, sum ");
    say_number(sum);
    say(" \"");
    say_bytes(first, shown);
    say("\"\r\n");
}

void find_call(const char *pattern, uint16_t attrib) {
    static find_block found;
    int result = machine_find_first(pattern, attrib, &found);
    while (result >= 0) {
        say("\r\n  ");
        say_bytes(found.name, length_of(found.name));
        say(" attrib ");
        say_hex(found.attrib);
        say(" size ");
        say_number(found.size);
        result = machine_find_next(&found);
    }
    say("\r\n  end: ");
    report(result);
}

void call(char *line) {
    char *w[4] = {};
    int n = split(line, w);
    if (n == 0) return;
    int slot = n > 1 ? (int)(number_of(w[1]) % 10) : 0;
    const char *verb = w[0];
    for (int i = 0; i < n; i++) {
        say(i ? " " : "");
        say(w[i]);
    }
    say(": ");
    auto is = [&](const char *name) {
        const char *a = verb, *b = name;
        while (*a && *a == *b)
            a++, b++;
        return *a == *b;
    };
    if (is("create") && n == 3)
        handles[slot] = report(machine_create(w[2], 0), true);
    else if (is("open") && n == 4)
        handles[slot] = report(machine_open(w[2], (uint8_t)number_of(w[3])), true);
    else if (is("write") && n == 4) {
        uint32_t count = number_of(w[2]);
        if (count > sizeof block) count = sizeof block;
        for (uint32_t i = 0; i < count; i++)
            block[i] = w[3][0];
        report(machine_write((uint16_t)handles[slot], block, (uint16_t)count), true);
    } else if (is("read") && n == 3)
        read_call(handles[slot], number_of(w[2]));
    else if (is("close") && n == 2)
        report(machine_close((uint16_t)handles[slot]));
    else if (is("delete") && n == 2)
        report(machine_delete(w[1]));
    else if (is("rename") && n == 3)
        report(machine_rename(w[1], w[2]));
    else if (is("mkdir") && n == 2)
        report(machine_mkdir(w[1]));
    else if (is("find") && n == 3)
        find_call(w[1], (uint16_t)number_of(w[2], 16));
    else if (is("free") && n == 1) {
        disk_space space;
        if (report(machine_disk_space(DRIVE_C, &space)) >= 0) {
            say("  ");
            say_number(space.sectors_per_cluster);
            say(" sectors a cluster, ");
            say_number(space.free_clusters);
            say(" free, ");
            say_number(space.bytes_per_sector);
            say(" bytes a sector, ");
            say_number(space.total_clusters);
            say(" in all\r\n");
        }
    } else if (is("flush") && n == 1)
        report(machine_flush());
    else
        say("not understood\r\n");
}

} // namespace

extern "C" void program_entry() {
    int handle = machine_open("CALLS.TXT", 0);
    int size = handle < 0 ? -1 : machine_read((uint16_t)handle, script, sizeof script - 1);
    if (size < 0) {
        say("CALLS.TXT cannot be read\r\n");
        machine_exit(2);
    }
    machine_close((uint16_t)handle);
    script[size] = 0;
    uint16_t number = 0;
    char *line = script;
    while (*line) {
        char *end = line;
        while (*end && *end != '\r' && *end != '\n')
            end++;
        char next = *end;
        *end = 0;
        if (*line) {
            fat_calls_mark(++number);
            call(line);
        }
        line = next ? end + 1 : end;
    }
    machine_exit(0);
}
