// Benchmark of drawing a full-screen logo on the DOS build (run under DOSBox with fixed cycles,
// where the BIOS tick count runs on emulated time). Three rows over the same 640x480 pixels:
//   logo    the logo step itself: RUVLOGO.BMP read in chunks, one pixel operation per pixel;
//   plain   the same pixels through a pixel routine that programs every graphics-controller
//           register it relies on (set/reset, its enable, function, write mode, bit mask);
//   floor   only the unavoidable work per pixel: one bit-mask write, one latch read, one write.
// Each row runs REPEATS times between two BIOS ticks; the output, one line a row, is
// "NAME TICKS REPEATS WIDTH ROWS", and tools/bench-logo turns it into emulated cycles per pixel.
#include "installer/run_state.h"
#include "logo/show_logo.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"

enum : int16_t { REPEATS = 4, WIDTH = 640, HEIGHT = 480 };

// INT 1Ah AH=00h: the BIOS tick count (about 18.2 a second) in CX:DX.
static uint32_t bios_ticks() {
    uint16_t ax = 0, cx, dx;
    asm volatile("int $0x1A" : "+a"(ax), "=c"(cx), "=d"(dx));
    return (uint32_t)cx << 16 | dx;
}

static uint32_t start_on_tick_edge() {
    uint32_t t = bios_ticks();
    while (bios_ticks() == t) {
    }
    return t + 1;
}

// The pixel colours, as the logo's nibbles: a fixed pattern stands in for the picture's data.
static uint8_t colour_at(int16_t x, int16_t y) {
    return (uint8_t)((x >> 3) ^ y) & 15;
}

static void plain_pixel(int16_t x, int16_t y, uint8_t colour) {
    if ((uint16_t)x >= 640 || (uint16_t)y >= 480) return;
    uint16_t offset = (uint16_t)(y * 80 + (x >> 3));
    port_out(VGA_GC_INDEX, VGA_GC_SET_RESET);
    port_out(VGA_GC_DATA, colour);
    port_out(VGA_GC_INDEX, VGA_GC_ENABLE_SET_RESET);
    port_out(VGA_GC_DATA, 0x0F);
    port_out(VGA_GC_INDEX, VGA_GC_ROTATE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 0);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    port_out(VGA_GC_DATA, (uint8_t)(0x80 >> (x & 7)));
    uint32_t address = offset;
    asm volatile("movb %%fs:(%[a]), %%al\n\tmovb $0xFF, %%fs:(%[a])"
                 :
                 : [a] "r"(address)
                 : "eax", "memory");
}

static void floor_loop() {
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    port_out(VGA_GC_DATA, 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    for (int16_t y = HEIGHT - 1; y > 0; y--) {
        uint32_t address = (uint32_t)y * 80;
        for (int16_t x = 0; x < WIDTH; x++) {
            uint8_t mask = (uint8_t)(0x80 >> (x & 7));
            uint8_t colour = colour_at(x, y);
            asm volatile("outb %%al, %%dx\n\t"
                         "movb %%fs:(%[a]), %%al\n\t"
                         "movb %[c], %%fs:(%[a])"
                         : "+a"(mask)
                         : "d"((uint16_t)VGA_GC_DATA), [a] "r"(address), [c] "q"(colour)
                         : "memory");
            if ((x & 7) == 7) address++;
        }
    }
}

// Each row enters graphics mode itself (the logo step through initgraph) and leaves it after.
static uint32_t run_logo() {
    uint32_t start = start_on_tick_edge();
    for (int16_t i = 0; i < REPEATS; i++) {
        show_logo();
        close_graph();
    }
    return bios_ticks() - start;
}

static void enter_graphics() {
    int16_t driver = GRAPH_VGA, mode = GRAPH_VGA_HI;
    initgraph(&driver, &mode, "");
}

static uint32_t run_plain() {
    enter_graphics();
    uint32_t start = start_on_tick_edge();
    for (int16_t i = 0; i < REPEATS; i++)
        for (int16_t y = HEIGHT - 1; y > 0; y--)
            for (int16_t x = 0; x < WIDTH; x++)
                plain_pixel(x, y, colour_at(x, y));
    uint32_t ticks = bios_ticks() - start;
    close_graph();
    return ticks;
}

static uint32_t run_floor() {
    enter_graphics();
    uint32_t start = start_on_tick_edge();
    for (int16_t i = 0; i < REPEATS; i++)
        floor_loop();
    uint32_t ticks = bios_ticks() - start;
    close_graph();
    return ticks;
}

static void report(const char *name, uint32_t ticks) {
    static char line[64];
    format_string(line, sizeof line, "%s %d %d %d %d\n", name, (int16_t)ticks, REPEATS, WIDTH,
                  HEIGHT - 1);
    out_string(line);
}

extern "C" void program_entry() {
    register_graphics_driver(&egavga_driver);
    report("logo", run_logo());
    report("plain", run_plain());
    report("floor", run_floor());
    end_process(0);
}
