// The graphics kernel's row operation on the PC model: it sets exactly the pixels of its row
// that lie on the screen, keeps every other pixel (those sharing a video-memory byte with the
// row too), writes whole bytes plane by plane with a bounded number of port writes, and leaves
// the graphics controller as the pixel operation needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics.h"
#include "platform/ports.h"
#include "platform/vga_registers.h"
#include "sim_machine.h"

namespace {

enum : int {
    ROW = 7,
    // The port writes of a row's whole bytes: bit mask, mode, map mask for each of the four
    // planes, and the pixel operation's state back.
    PLANE_WRITE_PORTS = 11,
};

uint8_t background(int x, int y) {
    return (uint8_t)((x * 5 + y * 3 + 1) % 16);
}

// Packed colours for `count` pixels from column x on: pixel i is 15 - background(x + i, ROW),
// never what was there before.
std::vector<uint8_t> packed_row(int x, int count) {
    std::vector<uint8_t> bytes((size_t)(count + 1) / 2 + 1, 0);
    for (int i = 0; i < count; i++) {
        uint8_t colour = (uint8_t)(15 - background(x + i, ROW));
        bytes[(size_t)i / 2] |= (uint8_t)(i % 2 == 0 ? colour << 4 : colour);
    }
    return bytes;
}
uint8_t packed_colour(const std::vector<uint8_t> &bytes, int i) {
    uint8_t pair = bytes[(size_t)i / 2];
    return i % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

struct graphics_session {
    graphics_session() {
        register_graphics_driver(&egavga_driver);
        int16_t driver = GRAPH_VGA, mode = GRAPH_VGA_HI;
        initgraph(&driver, &mode, "");
        ok = graph_result() == GR_OK;
        // Rows ROW - 1 to ROW + 1 get the background; the rest of the screen stays 0.
        for (int y = ROW - 1; y <= ROW + 1; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                put_pixel((int16_t)x, (int16_t)y, background(x, y));
    }
    ~graphics_session() { close_graph(); }
    bool ok = false;
    static constexpr int SCREEN_WIDTH = 640;
};

struct row_case {
    const char *name;
    int x, y, count;
};

void PrintTo(const row_case &c, std::ostream *out) {
    *out << c.name << ": x " << c.x << ", y " << c.y << ", " << c.count << " pixels";
}

class row_operation : public testing::TestWithParam<row_case> {};

TEST_P(row_operation, sets_its_pixels_and_keeps_the_rest) {
    const row_case &c = GetParam();
    graphics_session session;
    ASSERT_TRUE(session.ok);
    std::vector<uint8_t> pixels = packed_row(c.x, std::max(c.count, 0));
    sim_record_ports(true);
    put_row((int16_t)c.x, (int16_t)c.y, pixels.data(), (int16_t)c.count);
    std::vector<sim_port_access> ports = sim_port_log();
    sim_record_ports(false);

    const vga_screen &screen = sim_current_screen();
    long wrong = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            int i = x - c.x;
            bool owned = y == c.y && i >= 0 && i < c.count;
            bool has_background = y >= ROW - 1 && y <= ROW + 1;
            uint8_t want = owned ? packed_colour(pixels, i) : has_background ? background(x, y) : 0;
            if (screen_pixel(screen, x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << +screen_pixel(screen, x, y)
                              << ", want " << +want;
        }
    }
    EXPECT_EQ(wrong, 0);
    // A bound on the port writes, whatever the row's length: none without a pixel on the
    // screen; otherwise the plane writes of its whole bytes and one for each pixel beside them,
    // of which a row that starts on a byte of pixel data has at most 7 at each end.
    long on_screen = 0;
    for (int i = 0; i < c.count; i++)
        if (c.x + i >= 0 && c.x + i < 640 && c.y >= 0 && c.y < 480) on_screen++;
    long beside = c.x % 2 == 0 ? std::min(on_screen, 14L) : on_screen;
    long most = on_screen == 0 ? 0 : PLANE_WRITE_PORTS + beside;
    EXPECT_LE((long)ports.size(), most) << on_screen << " pixels on the screen";

    // The pixel operation works as before: write mode 2, index on the bit mask, all planes.
    EXPECT_EQ(port_in(VGA_GC_INDEX), VGA_GC_BIT_MASK);
    port_out(VGA_SEQ_INDEX, VGA_SEQ_MAP_MASK);
    EXPECT_EQ(port_in(VGA_SEQ_DATA), 0x0F);
    port_out(VGA_GC_INDEX, VGA_GC_MODE);
    EXPECT_EQ(port_in(VGA_GC_DATA), 2);
    port_out(VGA_GC_INDEX, VGA_GC_BIT_MASK);
    put_pixel(9, ROW, 12);
    put_pixel(10, ROW, 5);
    EXPECT_EQ(screen_pixel(sim_current_screen(), 9, ROW), 12);
    EXPECT_EQ(screen_pixel(sim_current_screen(), 10, ROW), 5);
    EXPECT_EQ(screen_pixel(sim_current_screen(), 8, ROW),
              c.y == ROW && c.x <= 8 && 8 < c.x + c.count ? packed_colour(pixels, 8 - c.x)
                                                          : background(8, ROW));
}

const row_case ROW_CASES[] = {
    {"whole_row", 0, ROW, 640},
    {"inside_one_byte", 2, ROW, 4},
    {"pixels_whole_byte_pixels", 6, ROW, 12},
    {"exactly_one_byte", 8, ROW, 8},
    {"partial_byte_at_each_end", 4, ROW, 600},
    {"starts_left_of_screen", -4, ROW, 16},
    {"runs_past_right_edge", 632, ROW, 16},
    {"far_past_right_edge", 600, ROW, 32767},
    {"never_reaches_screen", -32768, ROW, 32767},
    {"odd_start_pixel_by_pixel", 3, ROW, 9},
    {"odd_start_left_of_screen", -3, ROW, 12},
    {"no_pixels", 0, ROW, 0},
    {"negative_count", 0, ROW, -8},
    {"row_above_screen", 0, -1, 640},
    {"row_below_screen", 0, 480, 640},
    {"top_row", 16, 0, 64},
    {"bottom_row", 16, 479, 64},
};

INSTANTIATE_TEST_SUITE_P(, row_operation, testing::ValuesIn(ROW_CASES),
                         [](const testing::TestParamInfo<row_case> &info) {
                             return std::string(info.param.name);
                         }); // the bottom row

// A row drawn in pieces that meet inside a video-memory byte (as at the end of a chunk) is the
// row drawn at once.
TEST(row_operation_pieces, meeting_inside_a_byte) {
    std::vector<uint8_t> pixels = packed_row(0, 640);
    vga_screen want;
    {
        graphics_session whole;
        ASSERT_TRUE(whole.ok);
        put_row(0, ROW, pixels.data(), 640);
        want = sim_current_screen();
    }
    for (int seam : {2, 4, 6, 10, 318, 634}) {
        graphics_session pieces;
        ASSERT_TRUE(pieces.ok);
        put_row(0, ROW, pixels.data(), (int16_t)seam);
        put_row((int16_t)seam, ROW, pixels.data() + seam / 2, (int16_t)(640 - seam));
        const vga_screen &got = sim_current_screen();
        for (int p = 0; p < 4; p++)
            EXPECT_EQ(std::memcmp(got.planes[p], want.planes[p], VGA_PLANE_SIZE), 0)
                << "plane " << p << ", seam at x = " << seam;
    }
}

// Rows that repeat much of the row drawn before them, as flat pictures do, whole or in part, in
// the same columns or moved by a byte: each screen row is its own row, pixel for pixel.
TEST(row_operation_repeats, each_row_shows_its_own_pixels) {
    graphics_session session;
    ASSERT_TRUE(session.ok);
    std::vector<uint8_t> base = packed_row(0, 640);
    std::vector<uint8_t> changed = base;
    changed[4] ^= 0x11;   // the second group of eight
    changed[200] ^= 0xF0; // a group in the middle
    struct drawn {
        int x, y, count;
        const std::vector<uint8_t> *pixels;
    };
    const drawn rows[] = {
        {0, 20, 640, &base}, {0, 21, 640, &changed}, {8, 22, 632, &base},
        {0, 23, 640, &base}, {16, 24, 64, &changed}, {0, 25, 640, &changed},
        {0, 26, 640, &base}, {4, 27, 600, &base},    {0, 28, 640, &base},
    };
    for (const drawn &d : rows)
        put_row((int16_t)d.x, (int16_t)d.y, d.pixels->data(), (int16_t)d.count);
    const vga_screen &screen = sim_current_screen();
    for (const drawn &d : rows)
        for (int i = 0; i < d.count; i++)
            ASSERT_EQ(screen_pixel(screen, d.x + i, d.y), packed_colour(*d.pixels, i))
                << "row " << d.y << ", x " << d.x + i;
}

} // namespace
