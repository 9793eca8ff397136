// The per-pixel logo step, for comparison in the benchmarks: the same file reads, palette and
// screen as show_logo, drawn with one pixel operation per pixel.
#pragma once

void show_logo_per_pixel();
