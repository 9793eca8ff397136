// BENCH.COM: the logo screen on the DOS build, timed with the PIT (bench/pit_clock.h); under
// DOSBox with fixed cycles that is emulated time, the same on every run. RUVLOGO.BMP is the
// current directory's. Three rows, each measured REPEATS times:
//   logo   show_logo as the installer calls it: the file opened and read in chunks, graphics
//          mode entered, the palette loaded, the picture drawn by whole rows;
//   pixel  the same with the per-pixel step it replaced: show_logo compiled once more with its
//          rows drawn one pixel operation a pixel (bench/per_pixel_logo.h);
//   floor  only the plane bytes of a full screen, in graphics mode already: the map mask set
//          once a plane, then 480 rows of 80 bytes to each plane.
// Leaving graphics mode is not timed. The output, a line a row, is "NAME T1 T2 T3" in periods
// of the 1193182 Hz timer; tools/bench-logo turns it into milliseconds.
#include "bench_report.h"
#include "logo/show_logo.h"
#include "per_pixel_logo.h"
#include "pit_clock.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"
#include "vga_io.h"

enum : uint16_t { REPEATS = 3, ROW_BYTES = 80, ROWS = 480 };

static uint32_t times[REPEATS];
static uint8_t plane_source[ROW_BYTES];

static void time_logo_step(const char *name, void (*step)()) {
    for (uint16_t i = 0; i < REPEATS; i++) {
        uint32_t start = pit_clock_now();
        step();
        times[i] = pit_clock_now() - start;
        close_graph();
    }
    report_line(name, times, REPEATS);
}

// Write mode 0 with the bit mask open, as the row operation writes its whole bytes.
static void write_all_planes() {
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    port_out(VGA_GC_DATA, 0xFF);
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    for (uint8_t p = 0; p < 4; p++) {
        port_out(VGA_SEQ_DATA, (uint8_t)(1 << p));
        for (uint16_t row = 0; row < ROWS; row++)
            vga_write_bytes((uint16_t)(row * ROW_BYTES), plane_source, ROW_BYTES);
    }
    port_out(VGA_SEQ_DATA, 0x0F);
    port_out(VGA_GC_DATA, 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
}

static void time_floor() {
    for (uint16_t i = 0; i < ROW_BYTES; i++)
        plane_source[i] = (uint8_t)(i * 37);
    for (uint16_t i = 0; i < REPEATS; i++) {
        int16_t driver = GRAPH_VGA, mode = GRAPH_VGA_HI;
        initgraph(&driver, &mode, "");
        uint32_t start = pit_clock_now();
        write_all_planes();
        times[i] = pit_clock_now() - start;
        close_graph();
    }
    report_line("floor", times, REPEATS);
}

extern "C" void program_entry() {
    register_graphics_driver(&egavga_driver);
    pit_clock_begin();
    time_logo_step("logo", show_logo);
    time_logo_step("pixel", show_logo_per_pixel);
    time_floor();
    pit_clock_end();
    end_process(0);
}
