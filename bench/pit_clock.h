// A clock on emulated (or real) time for the DOS benchmarks: counter 0 of the 8254 timer, which
// counts 1193182 Hz periods, over the BIOS tick count at 0040:006Ch, which its wrap advances.
#pragma once
#include <stdint.h>

enum : uint32_t { PIT_HZ = 1193182 };

// Puts counter 0 into mode 2 with the count 65536: it counts down by one a period and wraps
// every 65536 (mode 3, which the BIOS sets, counts by two and wraps twice as often). The BIOS
// tick keeps its rate. Waits for the next tick, so that the clock starts on a fresh count.
void pit_clock_begin();
// Periods since an arbitrary start, modulo 2^32 (about an hour): differences are exact.
uint32_t pit_clock_now();
// Counter 0 back to mode 3 with the count 65536, as the BIOS had it.
void pit_clock_end();
