#include "pit_clock.h"

#include "platform/ports.h"

enum : uint16_t { PIT_COUNTER_0 = 0x40, PIT_CONTROL = 0x43, PIC_COMMAND = 0x20 };
enum : uint8_t {
    PIT_LATCH_0 = 0x00,  // counter 0, latch command
    PIT_MODE_2 = 0x34,   // counter 0, low then high byte, mode 2 (rate generator), binary
    PIT_MODE_3 = 0x36,   // the same in mode 3 (square wave)
    PIC_READ_IRR = 0x0A, // OCW3: the next read of port 20h gives the interrupt request register
};

// The BIOS tick count, a dword at 0000:046Ch. GS is free: compiled code never uses it.
static uint32_t bios_tick_count() {
    uint32_t ticks;
    asm volatile("movw %[zero], %%gs\n\t"
                 "movl %%gs:0x46C, %[ticks]"
                 : [ticks] "=r"(ticks)
                 : [zero] "r"((uint16_t)0)
                 : "memory");
    return ticks;
}

static void load_counter_0(uint8_t mode) {
    port_out(PIT_CONTROL, mode);
    port_out(PIT_COUNTER_0, 0);
    port_out(PIT_COUNTER_0, 0);
}

void pit_clock_begin() {
    load_counter_0(PIT_MODE_2);
    uint32_t start = bios_tick_count();
    while (bios_tick_count() == start) {
    }
}

// With interrupts masked, the tick count, the counter and the timer's request bit are read
// together. A counter that has just wrapped while its interrupt waits for the end of the
// masked stretch has not yet advanced the tick count: the request bit says so.
uint32_t pit_clock_now() {
    asm volatile("cli" ::: "memory");
    uint32_t ticks = bios_tick_count();
    port_out(PIT_CONTROL, PIT_LATCH_0);
    uint8_t low = port_in(PIT_COUNTER_0);
    uint8_t high = port_in(PIT_COUNTER_0);
    port_out(PIC_COMMAND, PIC_READ_IRR);
    uint8_t requests = port_in(PIC_COMMAND);
    asm volatile("sti" ::: "memory");
    uint16_t elapsed = (uint16_t)(0 - (uint16_t)(low | high << 8));
    if ((requests & 1) && elapsed < 0x8000) ticks++;
    return ticks * 65536 + elapsed;
}

void pit_clock_end() {
    load_counter_0(PIT_MODE_3);
}
