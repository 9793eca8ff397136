// The logo step on the PC model, case by case: the screen (every pixel and the palette
// registers) against the reference frame, the worked pixel values, and the DOS calls made.
#include <gtest/gtest.h>

#include "logo_model.h"

namespace {

using pixel = listed_pixel;

struct logo_case {
    const char *name;
    std::optional<std::string> file; // none: no ruvlogo.bmp
    bool graphics;
    long calls;                // open, header read, reads of pixel data, close
    std::vector<pixel> pixels; // worked values
    bool all_listed = false;   // every pixel not listed is 0
    long fail_call = 0;
};

std::string bytes(std::initializer_list<int> values) {
    return byte_string(values);
}

std::string with_first_byte(std::string file, int value) {
    file[0] = (char)value;
    return file;
}

std::string with_byte(std::string data, size_t at, int value) {
    data[at] = (char)value;
    return data;
}

int high(const std::string &data, size_t at) {
    return (uint8_t)data[at] >> 4;
}
int low(const std::string &data, size_t at) {
    return (uint8_t)data[at] & 0x0F;
}

// A file whose header says what ImageMagick would not: another signature, 8 bits a pixel,
// RLE compression, the pixel data elsewhere, two colours used.
std::string odd_header_fields(std::string file) {
    file[LOGO_SIGNATURE_OFFSET] = 'X';
    file[LOGO_SIGNATURE_OFFSET + 1] = 'Y';
    set_long(file, LOGO_DATA_OFFSET_OFFSET, 200);
    file[LOGO_BITS_OFFSET] = 8;
    set_long(file, LOGO_COMPRESSION_OFFSET, 2);
    set_long(file, LOGO_COLOURS_USED_OFFSET, 2);
    return file;
}

const std::vector<pixel> FOUR_BY_TWO = {{0, 2, 1}, {1, 2, 2}, {2, 2, 3}, {3, 2, 4},
                                        {0, 1, 5}, {1, 1, 6}, {2, 1, 7}, {3, 1, 8}};

const std::string SEAM_DATA = pattern_bytes(33000);
const std::string FULL_DATA = pattern_bytes(153600);
const std::string WIDE_DATA = pattern_bytes(1050);
const std::string TALL_DATA = with_byte(pattern_bytes(40000), 30720, 0xC3);
const std::string HUGE_DATA = with_byte(pattern_bytes(1000), 0, 0xA5);
const std::string FAILING_DATA = with_byte(SEAM_DATA, 30720, 0xFF);
// Rows of 301 bytes: the first chunk ends 18 bytes into a row, at x = 36, inside a byte of
// video memory.
const std::string ODD_SEAM_DATA = pattern_bytes(110 * 301);
const std::string NARROW_DATA = pattern_bytes(21);
// Rows of 501 bytes, 320 on the screen: the first chunk ends at x = 318 of row 9.
const std::string WIDE_ODD_DATA = pattern_bytes(70 * 501);
// Rows of 1000 bytes: the first chunk ends off the screen, at x = 1440 of row 10.
const std::string VERY_WIDE_DATA = pattern_bytes(40 * 1000);
// 500 rows of 301 bytes: 21 rows below the screen, then five chunks.
const std::string TALL_ODD_DATA = pattern_bytes(500 * 301);
// Rows of 50 bytes: the data ends 18 bytes into the third row, at x = 36.
const std::string MID_ROW_END_DATA = with_byte(pattern_bytes(118), 0, 0xD2);

const std::vector<logo_case> &cases() {
    static const std::vector<logo_case> table = {
        {"four_by_two", make_logo(4, 2, bytes({0x12, 0x34, 0x56, 0x78})), true, 4, FOUR_BY_TWO,
         true},
        {"odd_width_draws_one_more_column",
         make_logo(3, 2, bytes({0xAB, 0xCD, 0xEF, 0x01})),
         true,
         4,
         {{0, 2, 10},
          {1, 2, 11},
          {2, 2, 12},
          {3, 2, 13},
          {0, 1, 14},
          {1, 1, 15},
          {2, 1, 0},
          {3, 1, 1}},
         true},
        // The file ends in the second row: the first byte of the chunk fills the rest, and
        // after the read that delivered nothing there is no other.
        {"file_ends_before_last_row",
         make_logo(4, 3, bytes({0x9A, 0xBC, 0xDE})),
         true,
         5,
         {{0, 3, 9},
          {1, 3, 10},
          {2, 3, 11},
          {3, 3, 12},
          {0, 2, 13},
          {1, 2, 14},
          {2, 2, 9},
          {3, 2, 9},
          {0, 1, 9},
          {1, 1, 9},
          {2, 1, 9},
          {3, 1, 9}},
         true},
        {"header_only_fills_from_first_byte",
         with_first_byte(make_logo(2, 2, ""), 0xE5),
         true,
         4,
         {{0, 2, 14}, {1, 2, 14}, {0, 1, 14}, {1, 1, 14}},
         true},
        {"short_header_is_no_logo", make_logo(4, 2, "").substr(0, 117), false, 3, {}},
        {"no_file", std::nullopt, false, 1, {}},
        {"height_zero", make_logo(4, 0, bytes({0xFF, 0xFF})), true, 3, {}, true},
        {"negative_height", make_logo(4, -2, bytes({0xFF, 0xFF, 0xFF, 0xFF})), true, 3, {}, true},
        {"width_zero", make_logo(0, 2, bytes({0xFF, 0xFF})), true, 3, {}, true},
        {"negative_width", make_logo(-4, 2, bytes({0xFF, 0xFF, 0xFF, 0xFF})), true, 3, {}, true},
        {"negative_odd_width",
         make_logo(-3, 2, bytes({0xFF, 0xFF, 0xFF, 0xFF})),
         true,
         3,
         {},
         true},
        // L is the width plus its remainder by 2, which takes the width's sign: -65535 gives
        // -65536, whose low 16 bits are 0 (the width rounded up to even, -65534, would give 2).
        {"negative_odd_width_keeps_its_sign",
         make_logo(-65535, 2, bytes({0x12, 0x34, 0x56, 0x78})),
         true,
         3,
         {},
         true},
        // -32769 gives -32770, whose low 16 bits read as 32766: a row across the screen, from
        // two bytes and then the first one's high nibble.
        {"negative_odd_width_drawn_from_low_16_bits",
         make_logo(-32769, 1, bytes({0x12, 0x34})),
         true,
         5,
         {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 1}, {639, 1, 1}, {0, 0, 0}}},
        {"height_32768_draws_nothing", make_logo(4, 32768, bytes({0xFF, 0xFF})), true, 3, {}, true},
        {"only_low_16_bits_count", make_logo(0x10004, 0x10002, bytes({0x12, 0x34, 0x56, 0x78})),
         true, 4, FOUR_BY_TWO, true},
        {"other_header_fields_ignored",
         odd_header_fields(make_logo(4, 2, bytes({0x12, 0x34, 0x56, 0x78}))), true, 4, FOUR_BY_TWO,
         true},
        // 32767 + 1 is -32768 in 16 bits: no column at all.
        {"width_32767_draws_nothing", make_logo(32767, 32767, HUGE_DATA), true, 3, {}, true},
        // 1000 bytes do not reach the screen rows: all 479 of them take the fill nibble.
        {"huge_short_file_fills",
         make_logo(32766, 32767, HUGE_DATA),
         true,
         5,
         {{0, 1, 10}, {639, 1, 10}, {0, 479, 10}, {639, 479, 10}, {0, 0, 0}}},
        {"fill_is_first_byte_of_last_chunk",
         make_logo(640, 32767, TALL_DATA),
         true,
         6,
         {{0, 1, 12}, {639, 479, 12}, {5, 0, 0}}},
        {"chunk_seam_600x110",
         make_logo(600, 110, SEAM_DATA),
         true,
         5,
         {{238, 8, high(SEAM_DATA, 30719)},
          {239, 8, low(SEAM_DATA, 30719)},
          {240, 8, high(SEAM_DATA, 30720)},
          {241, 8, low(SEAM_DATA, 30720)},
          {0, 110, high(SEAM_DATA, 0)},
          {599, 1, low(SEAM_DATA, 32999)},
          {600, 1, 0},
          {0, 111, 0}}},
        {"full_screen_first_row_off_screen",
         make_logo(640, 480, FULL_DATA),
         true,
         8,
         {{0, 479, high(FULL_DATA, 320)},
          {0, 1, high(FULL_DATA, 479 * 320)},
          {639, 1, low(FULL_DATA, 153599)},
          {0, 0, 0},
          {639, 0, 0}}},
        {"wider_than_screen",
         make_logo(700, 3, WIDE_DATA),
         true,
         4,
         {{0, 3, high(WIDE_DATA, 0)},
          {639, 3, low(WIDE_DATA, 319)},
          {0, 2, high(WIDE_DATA, 350)},
          {0, 1, high(WIDE_DATA, 700)},
          {639, 1, low(WIDE_DATA, 1019)}}},
        {"odd_width_seam_inside_byte",
         make_logo(601, 110, ODD_SEAM_DATA),
         true,
         5,
         {{34, 8, high(ODD_SEAM_DATA, 30719)},
          {35, 8, low(ODD_SEAM_DATA, 30719)},
          {36, 8, high(ODD_SEAM_DATA, 30720)},
          {37, 8, low(ODD_SEAM_DATA, 30720)},
          {601, 8, low(ODD_SEAM_DATA, 30720 + 282)},
          {601, 1, low(ODD_SEAM_DATA, 110 * 301 - 1)},
          {602, 1, 0}}},
        // 14 columns: one whole video-memory byte and six pixels of the next.
        {"narrow_width_not_multiple_of_8",
         make_logo(13, 3, NARROW_DATA),
         true,
         4,
         {{0, 3, high(NARROW_DATA, 0)},
          {7, 3, low(NARROW_DATA, 3)},
          {8, 3, high(NARROW_DATA, 4)},
          {13, 3, low(NARROW_DATA, 6)},
          {14, 3, 0},
          {13, 1, low(NARROW_DATA, 20)},
          {14, 1, 0}}},
        {"wider_odd_width_seam_inside_byte",
         make_logo(1001, 70, WIDE_ODD_DATA),
         true,
         5,
         {{317, 9, low(WIDE_ODD_DATA, 30719)},
          {318, 9, high(WIDE_ODD_DATA, 30720)},
          {639, 9, low(WIDE_ODD_DATA, 61 * 501 + 319)},
          {0, 1, high(WIDE_ODD_DATA, 69 * 501)},
          {639, 1, low(WIDE_ODD_DATA, 69 * 501 + 319)}}},
        {"seam_off_screen",
         make_logo(2000, 40, VERY_WIDE_DATA),
         true,
         5,
         {{639, 10, low(VERY_WIDE_DATA, 30 * 1000 + 319)},
          {0, 9, high(VERY_WIDE_DATA, 31 * 1000)},
          {639, 1, low(VERY_WIDE_DATA, 39 * 1000 + 319)}}},
        {"taller_than_screen_odd_width",
         make_logo(601, 500, TALL_ODD_DATA),
         true,
         8,
         {{0, 479, high(TALL_ODD_DATA, 21 * 301)},
          {35, 398, low(TALL_ODD_DATA, 30719)},
          {36, 398, high(TALL_ODD_DATA, 30720)},
          {601, 1, low(TALL_ODD_DATA, 500 * 301 - 1)},
          {602, 1, 0},
          {0, 0, 0}}},
        // The rest of the row and the rows after it take the high nibble of the first byte.
        {"file_ends_inside_a_byte",
         make_logo(100, 5, MID_ROW_END_DATA),
         true,
         5,
         {{0, 5, high(MID_ROW_END_DATA, 0)},
          {35, 3, low(MID_ROW_END_DATA, 117)},
          {36, 3, 13},
          {39, 3, 13},
          {99, 3, 13},
          {0, 1, 13},
          {99, 1, 13},
          {100, 1, 0}}},
        // The second read fails: exactly the first chunk of 30720 bytes is on the screen.
        {"second_chunk_read_fails",
         make_logo(600, 110, FAILING_DATA),
         true,
         5,
         {{239, 8, low(SEAM_DATA, 30719)}, {240, 8, 0}, {0, 1, 0}},
         false,
         4},
        // Inside a row and inside a byte of video memory: pixels up to x = 35 of row 8 stay.
        {"second_chunk_read_fails_inside_a_byte",
         make_logo(601, 110, ODD_SEAM_DATA),
         true,
         5,
         {{34, 8, high(ODD_SEAM_DATA, 30719)},
          {35, 8, low(ODD_SEAM_DATA, 30719)},
          {36, 8, 0},
          {37, 8, 0},
          {601, 8, 0},
          {0, 7, 0}},
         false,
         4},
        {"first_chunk_read_fails",
         make_logo(4, 2, bytes({0x12, 0x34, 0x56, 0x78})),
         true,
         4,
         {},
         true,
         3},
        {"header_read_fails",
         make_logo(4, 2, bytes({0x12, 0x34, 0x56, 0x78})),
         false,
         3,
         {},
         false,
         2},
    };
    return table;
}

void PrintTo(const logo_case &c, std::ostream *out) {
    *out << c.name;
}

class logo_screen : public testing::TestWithParam<logo_case> {};

TEST_P(logo_screen, pixels_palette_and_calls) {
    const logo_case &c = GetParam();
    logo_run run = run_show_logo(c.file, c.fail_call, true);
    EXPECT_EQ(run.mode_after, 0x03);
    EXPECT_EQ(run.calls, c.calls);
    ASSERT_EQ(run.graphics, c.graphics);
    if (!c.graphics) {
        EXPECT_TRUE(run.ports.empty()) << run.ports.size() << " port accesses";
        return;
    }
    logo_frame want = expected_logo(*c.file, c.fail_call);
    EXPECT_EQ(want.calls, c.calls);
    EXPECT_EQ(frame_difference(*run.screen, want), "");
    for (int i = 0; i < 16; i++) {
        const rgb_entry &entry = test_palette()[i];
        EXPECT_EQ(run.screen->palette[i], quantised_colour(entry[0], entry[1], entry[2]))
            << "register " << i;
    }
    EXPECT_EQ(listed_difference(*run.screen, c.pixels, c.all_listed), "");
}

INSTANTIATE_TEST_SUITE_P(, logo_screen, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<logo_case> &info) {
                             return std::string(info.param.name);
                         });

// A picture that fills the screen goes in by whole rows: a few port writes a row, where one
// pixel operation per pixel would take one each.
TEST(logo_rows, full_screen_takes_a_few_port_writes_per_row) {
    logo_run run = run_show_logo(make_logo(640, 480, FULL_DATA), 0, true);
    ASSERT_TRUE(run.graphics);
    EXPECT_EQ(frame_difference(*run.screen, expected_logo(make_logo(640, 480, FULL_DATA))), "");
    long writes = 0;
    for (const sim_port_access &access : run.ports)
        writes += access.write;
    EXPECT_LE(writes, 16L * 479 + 200) << "port writes for 479 rows";
}

// The step keeps nothing from one call to the next: a file that ended early leaves no trace
// on the next picture.
TEST(logo_repeat, second_call_draws_its_own_picture) {
    std::string ended = make_logo(4, 3, bytes({0x9A, 0xBC, 0xDE}));
    std::string full = make_logo(4, 2, bytes({0x12, 0x34, 0x56, 0x78}));
    run_show_logo(ended);
    logo_run run = run_show_logo(full);
    ASSERT_TRUE(run.graphics);
    EXPECT_EQ(frame_difference(*run.screen, expected_logo(full)), "");
    EXPECT_EQ(run.calls, 4);
}

} // namespace
