// The modelled VGA: the video BIOS mode switch, the attribute controller behind its flip-flop,
// the graphics controller with its latches and write modes, the sequencer's map mask, the DAC
// with its default table, and mode 12h's four planes. Text mode holds no picture.
#include <cstring>

#include "platform/machine.h"
#include "platform/ports.h"
#include "sim_machine.h"

enum : uint8_t { TEXT_MODE = 0x03, GRAPHICS_MODE = 0x12 };

static uint8_t video_mode = TEXT_MODE;
static vga_screen screen;
static vga_screen left_screen;
static bool graphics_left;

static uint8_t plane_memory[4][65536]; // A000h; the screen is the first 38400 bytes of each
static uint8_t latches[4];
static bool attr_expects_data; // the flip-flop: false = the next 3C0h write is an address
static uint8_t attr_address;   // index (bits 0..4) and palette access (bit 5)
static uint8_t attr_regs[0x15];
static uint8_t gc_index, gc_regs[9];
static uint8_t seq_index, seq_regs[5];
static uint8_t dac_read_index, dac_write_index, dac_component;
static uint8_t dac[256][3];
static uint8_t status_toggle;

static bool recording;
static std::vector<sim_port_access> port_log;

static const uint8_t DEFAULT_PALETTE[16] = {0,    1,    2,    3,    4,    5,    0x14, 7,
                                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The BIOS's DAC table for the 16-colour modes: entry v has, per component, a low-weight bit
// (red 20h, green 10h, blue 08h) worth 21 and a high-weight bit (04h, 02h, 01h) worth 42.
static void load_default_dac() {
    std::memset(dac, 0, sizeof dac);
    for (int v = 0; v < 64; v++) {
        dac[v][0] = (uint8_t)((v & 0x20 ? 21 : 0) + (v & 0x04 ? 42 : 0));
        dac[v][1] = (uint8_t)((v & 0x10 ? 21 : 0) + (v & 0x02 ? 42 : 0));
        dac[v][2] = (uint8_t)((v & 0x08 ? 21 : 0) + (v & 0x01 ? 42 : 0));
    }
}

static void reset_adapter(uint8_t mode) {
    std::memset(plane_memory, 0, sizeof plane_memory);
    std::memcpy(attr_regs, DEFAULT_PALETTE, 16);
    attr_regs[0x10] = mode == GRAPHICS_MODE ? 0x01 : 0x0C; // mode control
    attr_regs[0x11] = 0;                                   // border
    attr_regs[0x12] = 0x0F;                                // colour plane enable
    attr_regs[0x13] = mode == GRAPHICS_MODE ? 0 : 8;
    attr_regs[0x14] = 0; // colour select
    attr_address = 0x20;
    attr_expects_data = false;
    std::memset(gc_regs, 0, sizeof gc_regs);
    gc_regs[6] = mode == GRAPHICS_MODE ? 0x05 : 0x0E;
    gc_regs[7] = 0x0F;
    gc_regs[8] = 0xFF;
    std::memset(seq_regs, 0, sizeof seq_regs);
    seq_regs[VGA_SEQ_MAP_MASK] = 0x0F;
    load_default_dac();
}

static void snapshot(vga_screen &out) {
    for (int p = 0; p < 4; p++)
        std::memcpy(out.planes[p], plane_memory[p], VGA_PLANE_SIZE);
    std::memcpy(out.palette, attr_regs, 16);
    std::memcpy(out.dac, dac, sizeof dac);
}

uint8_t bios_get_video_mode() {
    return video_mode;
}

void bios_set_video_mode(uint8_t mode) {
    if (video_mode == GRAPHICS_MODE && mode != GRAPHICS_MODE) {
        snapshot(left_screen);
        graphics_left = true;
    }
    video_mode = mode;
    reset_adapter(mode);
}

uint8_t sim_video_mode() {
    return video_mode;
}

bool sim_in_graphics_mode() {
    return video_mode == GRAPHICS_MODE;
}

const vga_screen &sim_current_screen() {
    snapshot(screen);
    return screen;
}

const vga_screen *sim_screen_left() {
    return graphics_left ? &left_screen : nullptr;
}

void sim_record_ports(bool on) {
    recording = on;
    port_log.clear();
}

std::vector<sim_port_access> &sim_port_log() {
    return port_log;
}

uint8_t port_in(uint16_t port) {
    uint8_t value = 0xFF;
    switch (port) {
    case VGA_INPUT_STATUS_1:
        attr_expects_data = false;
        value = (status_toggle ^= 0x09); // retrace and display-enable bits come and go
        break;
    case VGA_ATTR_ADDRESS_DATA:
        value = attr_address;
        break;
    case VGA_ATTR_DATA_READ:
        value = (attr_address & 0x1F) < 0x15 ? attr_regs[attr_address & 0x1F] : 0;
        break;
    case VGA_GC_INDEX:
        value = gc_index;
        break;
    case VGA_GC_DATA:
        value = gc_index < 9 ? gc_regs[gc_index] : 0xFF;
        break;
    case VGA_SEQ_INDEX:
        value = seq_index;
        break;
    case VGA_SEQ_DATA:
        value = seq_index < 5 ? seq_regs[seq_index] : 0xFF;
        break;
    case VGA_DAC_DATA:
        value = dac[dac_read_index][dac_component];
        if (++dac_component == 3) {
            dac_component = 0;
            dac_read_index++;
        }
        break;
    }
    if (recording) port_log.push_back({false, port, value});
    return value;
}

static void write_attribute(uint8_t value) {
    if (!attr_expects_data) {
        attr_address = value & 0x3F;
    } else {
        uint8_t index = attr_address & 0x1F;
        // The palette registers take a value only while the processor owns them (bit 5 clear).
        bool palette = index < 16;
        if (index < 0x15 && !(palette && (attr_address & VGA_ATTR_PALETTE_ACCESS)))
            attr_regs[index] = value;
    }
    attr_expects_data = !attr_expects_data;
}

void port_out(uint16_t port, uint8_t value) {
    if (recording) port_log.push_back({true, port, value});
    switch (port) {
    case VGA_ATTR_ADDRESS_DATA:
        write_attribute(value);
        break;
    case VGA_GC_INDEX:
        gc_index = value & 0x0F;
        break;
    case VGA_GC_DATA:
        if (gc_index < 9) gc_regs[gc_index] = value;
        break;
    case VGA_SEQ_INDEX:
        seq_index = value & 0x07;
        break;
    case VGA_SEQ_DATA:
        if (seq_index < 5) seq_regs[seq_index] = value;
        break;
    case VGA_DAC_READ_INDEX:
        dac_read_index = value;
        dac_component = 0;
        break;
    case VGA_DAC_WRITE_INDEX:
        dac_write_index = value;
        dac_component = 0;
        break;
    case VGA_DAC_DATA:
        dac[dac_write_index][dac_component] = value & 0x3F;
        if (++dac_component == 3) {
            dac_component = 0;
            dac_write_index++;
        }
        break;
    }
}

uint8_t sim_vram_read(uint16_t offset) {
    for (int p = 0; p < 4; p++)
        latches[p] = plane_memory[p][offset];
    if (gc_regs[VGA_GC_MODE] & 0x08) { // read mode 1: colour compare
        uint8_t match = 0xFF;
        for (int p = 0; p < 4; p++) {
            if (!(gc_regs[7] & (1 << p))) continue;
            uint8_t want = (gc_regs[2] & (1 << p)) ? 0xFF : 0x00;
            match &= (uint8_t) ~(latches[p] ^ want);
        }
        return match;
    }
    return latches[gc_regs[VGA_GC_READ_MAP] & 3];
}

void sim_vram_write(uint16_t offset, uint8_t value) {
    uint8_t rotate = gc_regs[VGA_GC_ROTATE] & 7;
    uint8_t function = (gc_regs[VGA_GC_ROTATE] >> 3) & 3;
    uint8_t rotated = (uint8_t)((value >> rotate) | (value << ((8 - rotate) & 7)));
    uint8_t write_mode = gc_regs[VGA_GC_MODE] & 3;
    uint8_t bit_mask = gc_regs[VGA_GC_BIT_MASK];
    if (write_mode == 3) {
        bit_mask &= rotated;
    }
    for (int p = 0; p < 4; p++) {
        if (!(seq_regs[VGA_SEQ_MAP_MASK] & (1 << p))) continue;
        uint8_t data;
        if (write_mode == 1) {
            plane_memory[p][offset] = latches[p];
            continue;
        } else if (write_mode == 2) {
            data = (value & (1 << p)) ? 0xFF : 0x00;
        } else if (write_mode == 3) {
            data = (gc_regs[VGA_GC_SET_RESET] & (1 << p)) ? 0xFF : 0x00;
        } else {
            bool set_reset = gc_regs[VGA_GC_ENABLE_SET_RESET] & (1 << p);
            data = set_reset ? ((gc_regs[VGA_GC_SET_RESET] & (1 << p)) ? 0xFF : 0x00) : rotated;
        }
        switch (function) {
        case 1:
            data &= latches[p];
            break;
        case 2:
            data |= latches[p];
            break;
        case 3:
            data ^= latches[p];
            break;
        }
        plane_memory[p][offset] = (uint8_t)((data & bit_mask) | (latches[p] & ~bit_mask));
    }
}
