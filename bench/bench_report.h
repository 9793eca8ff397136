// The benchmarks' output: one line a measurement, a name and numbers, for tools/bench-logo.
#pragma once
#include <stdint.h>

// "NAME V1 V2 ...\r\n" on standard output, the values in decimal.
void report_line(const char *name, const uint32_t *values, uint16_t count);
