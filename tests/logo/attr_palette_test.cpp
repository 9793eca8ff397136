// The palette loader: the colour value at the intensity thresholds, and the port accesses of
// one call.
#include <gtest/gtest.h>

#include "logo/attr_palette.h"
#include "sim_machine.h"

namespace {

struct colour_case {
    uint8_t red, green, blue, value;
};

TEST(ega_colour_value, thresholds) {
    // Each component adds its own bits: red 20h from 80h, 04h from C0h and both from FAh; green
    // 10h and 02h, blue 08h and 01h likewise. So (80h, C0h, FAh) gives 20h + 02h + 09h = 2Bh.
    const colour_case table[] = {
        {0x7F, 0, 0, 0x00},       {0x80, 0, 0, 0x20},       {0xBF, 0, 0, 0x20},
        {0xC0, 0, 0, 0x04},       {0xF9, 0, 0, 0x04},       {0xFA, 0, 0, 0x24},
        {0, 0x7F, 0, 0x00},       {0, 0x80, 0, 0x10},       {0, 0xBF, 0, 0x10},
        {0, 0xC0, 0, 0x02},       {0, 0xF9, 0, 0x02},       {0, 0xFA, 0, 0x12},
        {0, 0, 0x7F, 0x00},       {0, 0, 0x80, 0x08},       {0, 0, 0xBF, 0x08},
        {0, 0, 0xC0, 0x01},       {0, 0, 0xF9, 0x01},       {0, 0, 0xFA, 0x09},
        {0xFF, 0xFF, 0xFF, 0x3F}, {0x80, 0xC0, 0xFA, 0x2B}, {0x7F, 0xBF, 0xF9, 0x11},
        {0, 0, 0, 0x00},
    };
    // The unary plus makes the bytes print as numbers, not characters.
    for (const colour_case &c : table)
        EXPECT_EQ(ega_colour_value(c.red, c.green, c.blue), c.value)
            << std::hex << "(" << +c.red << ", " << +c.green << ", " << +c.blue << ")";
}

struct port_case {
    uint8_t index, red, green, blue, value;
};

TEST(set_attr_palette, one_read_of_status_then_index_value_and_20h) {
    const port_case table[] = {
        {5, 0x80, 0xC0, 0xFA, 0x2B}, {15, 0x7F, 0xBF, 0xF9, 0x11}, {0, 0xFF, 0xFF, 0xFF, 0x3F}};
    for (const port_case &c : table) {
        sim_record_ports(true);
        set_attr_palette(c.index, c.red, c.green, c.blue);
        std::vector<sim_port_access> log = sim_port_log();
        sim_record_ports(false);
        // Must stop the test here, as the checks below index four entries.
        ASSERT_EQ(log.size(), 4u) << "register " << +c.index;
        // Reading 3DAh resets the attribute controller's flip-flop, so that the next write to 3C0h
        // is taken as an index and not as data.
        EXPECT_FALSE(log[0].write);
        EXPECT_EQ(log[0].port, 0x3DA);
        // An index below 20h has bit 5 clear, which opens the palette registers to the CPU and
        // blanks the display; the closing 20h sets the bit again and brings the picture back.
        const uint8_t written[3] = {c.index, c.value, 0x20};
        for (int i = 0; i < 3; i++) {
            EXPECT_TRUE(log[1 + i].write);
            EXPECT_EQ(log[1 + i].port, 0x3C0);
            EXPECT_EQ(log[1 + i].value, written[i]) << "write " << i << ", register " << +c.index;
        }
        // The modelled attribute controller took the value.
        EXPECT_EQ(sim_current_screen().palette[c.index], c.value);
    }
}

} // namespace
