// RLE4 logo files on the PC model: a picture as RLE4 gives the screen of the same picture raw,
// whichever codes the stream takes; hand-made streams, well-formed and malformed, give the worked
// pixels and DOS calls, and the reference's screen.
#include <gtest/gtest.h>

#include "logo_model.h"
#include "rle4_reference.h"

namespace {

std::string codes(std::initializer_list<int> values) {
    return byte_string(values);
}

std::string repeated(const std::string &s, int times) {
    std::string out;
    for (int i = 0; i < times; i++)
        out += s;
    return out;
}

// Raw pixel data, rows of the width rounded up to even from the bottom: flat areas of a few
// colours, entry 0 among them, with a band of pattern bytes across the middle when `noisy`.
std::string flat_picture(int32_t width, int32_t height, bool noisy = false) {
    int32_t length = width + width % 2;
    std::string raw((size_t)length / 2 * height, '\0');
    std::string noise = pattern_bytes(raw.size());
    for (int32_t r = 0; r < height; r++)
        for (int32_t x = 0; x < length; x += 2) {
            size_t at = ((size_t)r * length + x) / 2;
            auto colour = [&](int32_t cx) {
                return ((cx / 37 + r / 23) % 3 == 0) ? 0 : (cx / 64 + r / 40) % 15 + 1;
            };
            raw[at] = (char)(colour(x) << 4 | colour(x + 1));
            if (noisy && r % 50 >= 20 && r % 50 < 26) raw[at] = noise[at];
        }
    return raw;
}

struct same_picture {
    const char *name;
    int32_t width, height;
    std::string raw;
    rle4_choices choices;
    bool over_chunks; // the stream is longer than one chunk
};
void PrintTo(const same_picture &c, std::ostream *out) {
    *out << c.name;
}

rle4_choices choose(bool absolute, int longest_run, bool delta, bool end_of_line = true) {
    rle4_choices c;
    c.absolute = absolute;
    c.longest_run = longest_run;
    c.delta = delta;
    c.end_of_line = end_of_line;
    return c;
}

const same_picture SAME_PICTURES[] = {
    {"flat_full_screen", 640, 479, flat_picture(640, 479), choose(true, 255, false), false},
    {"flat_full_screen_deltas", 640, 479, flat_picture(640, 479), choose(true, 255, true), false},
    {"noisy_full_screen_first_row_off_screen", 640, 480, flat_picture(640, 480, true),
     choose(true, 255, false), true},
    // Runs of two pixels: 642 bytes a row, so that runs go on from chunk to chunk.
    {"runs_of_one_or_two", 640, 100, flat_picture(640, 100), choose(false, 2, false), true},
    // Absolute runs across the chunk seams, rows of 602 columns.
    {"pattern_odd_width", 601, 110, pattern_bytes(110 * 301), choose(true, 255, false), true},
    {"pattern_short_runs_without_last_end_of_line", 601, 110, pattern_bytes(110 * 301),
     choose(true, 5, false, false), true},
    {"noisy_deltas_odd_width", 603, 400, flat_picture(603, 400, true), choose(true, 255, true),
     true},
    {"wider_than_screen", 1001, 70, flat_picture(1001, 70, true), choose(true, 255, true), false},
    {"taller_than_screen", 300, 520, flat_picture(300, 520), choose(true, 255, true), false},
    {"narrow", 13, 3, pattern_bytes(21), choose(true, 255, false, false), false},
};

class rle4_same_screen : public testing::TestWithParam<same_picture> {};

TEST_P(rle4_same_screen, as_the_raw_file) {
    const same_picture &c = GetParam();
    std::string raw = make_logo(c.width, c.height, c.raw);
    std::string stream = rle4_encode(c.width, c.height, c.raw, c.choices);
    std::string rle4 = make_rle4_logo(c.width, c.height, stream);
    EXPECT_EQ(stream.size() > (size_t)LOGO_CHUNK, c.over_chunks) << stream.size() << " bytes";
    logo_run from_raw = run_show_logo(raw), from_rle4 = run_show_logo(rle4);
    ASSERT_TRUE(from_raw.graphics && from_rle4.graphics);
    EXPECT_EQ(frame_difference(*from_rle4.screen, frame_of(*from_raw.screen)), "");
    logo_frame want = expected_logo(rle4);
    EXPECT_EQ(frame_difference(*from_rle4.screen, want), "") << "against the reference";
    EXPECT_EQ(from_rle4.calls, want.calls);
    EXPECT_EQ(from_rle4.calls, 3 + (long)(stream.size() + LOGO_CHUNK - 1) / LOGO_CHUNK);
}

INSTANTIATE_TEST_SUITE_P(, rle4_same_screen, testing::ValuesIn(SAME_PICTURES),
                         [](const auto &info) { return std::string(info.param.name); });

using pixel = listed_pixel;

struct stream_case {
    const char *name;
    std::string file;
    long calls; // open, header read, reads of pixel data, close
    std::vector<pixel> pixels;
    bool all_listed = true; // every pixel not listed is 0
    long fail_call = 0;
};
void PrintTo(const stream_case &c, std::ostream *out) {
    *out << c.name;
}

// Rows of 640 pixels in runs of two (9, 12), each row ended: 642 bytes a row, 100 rows. The
// first chunk ends 546 pixels into row 47 (screen row 53).
const std::string RUNS_OF_TWO = [] {
    std::string s;
    for (int r = 0; r < 100; r++) {
        for (int x = 0; x < 640; x += 2)
            s += codes({2, 0x9C});
        s += codes({0, 0});
    }
    return s;
}();

const std::vector<stream_case> &stream_cases() {
    static const std::vector<stream_case> table = {
        {"runs_and_end_of_line",
         make_rle4_logo(8, 2, codes({8, 0x12, 0, 0, 3, 0x34, 0, 1})),
         4,
         {{0, 2, 1},
          {1, 2, 2},
          {2, 2, 1},
          {3, 2, 2},
          {4, 2, 1},
          {5, 2, 2},
          {6, 2, 1},
          {7, 2, 2},
          {0, 1, 3},
          {1, 1, 4},
          {2, 1, 3}}},
        {"absolute_run_and_its_fill_byte",
         make_rle4_logo(8, 1, codes({0, 5, 0xAB, 0xCD, 0xE0, 0x5A, 2, 0x12, 0, 1})),
         4,
         {{0, 1, 10}, {1, 1, 11}, {2, 1, 12}, {3, 1, 13}, {4, 1, 14}, {5, 1, 1}, {6, 1, 2}}},
        {"delta_passes_over_pixels",
         make_rle4_logo(8, 3, codes({2, 0x11, 0, 2, 3, 1, 2, 0x22, 0, 1})),
         4,
         {{0, 3, 1}, {1, 3, 1}, {5, 2, 2}, {6, 2, 2}}},
        {"delta_to_the_row_end",
         make_rle4_logo(8, 2, codes({4, 0x12, 0, 2, 4, 0, 0, 0, 2, 0x34, 0, 1})),
         4,
         {{0, 2, 1}, {1, 2, 2}, {2, 2, 1}, {3, 2, 2}, {0, 1, 3}, {1, 1, 4}}},
        {"delta_to_the_last_row",
         make_rle4_logo(8, 2, codes({2, 0x12, 0, 2, 0, 1, 2, 0x34, 0, 1})),
         4,
         {{0, 2, 1}, {1, 2, 2}, {2, 1, 3}, {3, 1, 4}}},
        {"odd_width_run_covers_the_extra_column",
         make_rle4_logo(7, 1, codes({8, 0x9A, 0, 1})),
         4,
         {{0, 1, 9},
          {1, 1, 10},
          {2, 1, 9},
          {3, 1, 10},
          {4, 1, 9},
          {5, 1, 10},
          {6, 1, 9},
          {7, 1, 10}}},
        {"row_wider_than_the_screen",
         make_rle4_logo(700, 1, codes({255, 0x11, 255, 0x22, 190, 0x33, 0, 1})),
         4,
         {{0, 1, 1}, {254, 1, 1}, {255, 1, 2}, {509, 1, 2}, {510, 1, 3}, {639, 1, 3}},
         false},
        {"end_of_bitmap_early",
         make_rle4_logo(4, 2, codes({2, 0x56, 0, 1, 4, 0x77})),
         4,
         {{0, 2, 5}, {1, 2, 6}}},
        // After the last row's end of line nothing more is read or drawn: the rows of runs
        // behind it would land on screen row 0 and take another chunk.
        {"nothing_read_after_the_last_row",
         make_rle4_logo(4, 1, codes({4, 0x12, 0, 0}) + repeated(codes({4, 0x44, 0, 0}), 10000)),
         4,
         {{0, 1, 1}, {1, 1, 2}, {2, 1, 1}, {3, 1, 2}}},
        {"runs_of_two_over_chunks",
         make_rle4_logo(640, 100, RUNS_OF_TWO + codes({0, 1})),
         6,
         {{544, 53, 9}, {545, 53, 12}, {546, 53, 9}, {547, 53, 12}, {0, 1, 9}, {639, 100, 12}},
         false},
        // Malformed: the drawing ends where the stream goes wrong; what came before stays.
        {"run_past_the_row_end",
         make_rle4_logo(8, 2, codes({6, 0x12, 3, 0x34, 8, 0x55})),
         4,
         {{0, 2, 1}, {1, 2, 2}, {2, 2, 1}, {3, 2, 2}, {4, 2, 1}, {5, 2, 2}}},
        {"absolute_run_past_the_row_end",
         make_rle4_logo(8, 2, codes({6, 0x12, 0, 3, 0xAB, 0xC0, 0, 0, 8, 0x55})),
         4,
         {{0, 2, 1}, {1, 2, 2}, {2, 2, 1}, {3, 2, 2}, {4, 2, 1}, {5, 2, 2}}},
        {"delta_past_the_row_end",
         make_rle4_logo(8, 2, codes({6, 0x12, 0, 2, 3, 0, 2, 0x55})),
         4,
         {{0, 2, 1}, {1, 2, 2}, {2, 2, 1}, {3, 2, 2}, {4, 2, 1}, {5, 2, 2}}},
        {"delta_past_the_last_row",
         make_rle4_logo(8, 2, codes({2, 0x12, 0, 2, 0, 2, 2, 0x55})),
         4,
         {{0, 2, 1}, {1, 2, 2}}},
        // The file ends: inside an absolute run (its pixels so far stay), after half a code,
        // before the last row; the read that delivers nothing is the last.
        {"file_ends_inside_an_absolute_run",
         make_rle4_logo(8, 2, codes({0, 8, 0x12, 0x34})),
         5,
         {{0, 2, 1}, {1, 2, 2}, {2, 2, 3}, {3, 2, 4}}},
        {"file_ends_after_half_a_code",
         make_rle4_logo(8, 2, codes({2, 0x12, 3})),
         5,
         {{0, 2, 1}, {1, 2, 2}}},
        {"file_ends_before_the_last_row",
         make_rle4_logo(4, 3, codes({4, 0x12, 0, 0, 4, 0x34})),
         5,
         {{0, 3, 1}, {1, 3, 2}, {2, 3, 1}, {3, 3, 2}, {0, 2, 3}, {1, 2, 4}, {2, 2, 3}, {3, 2, 4}}},
        // The second read fails 546 pixels into row 47: that row's part stays, nothing after.
        {"second_chunk_read_fails",
         make_rle4_logo(640, 100, RUNS_OF_TWO + codes({0, 1})),
         5,
         {{545, 53, 12}, {546, 53, 0}, {639, 53, 0}, {0, 52, 0}, {639, 54, 12}},
         false,
         4},
        {"first_chunk_read_fails", make_rle4_logo(8, 1, codes({8, 0x12, 0, 1})), 4, {}, true, 3},
        {"negative_height_reads_nothing", make_rle4_logo(8, -2, codes({8, 0x12, 0, 1})), 3, {}},
        {"zero_width_reads_nothing", make_rle4_logo(0, 2, codes({8, 0x12, 0, 1})), 3, {}},
    };
    return table;
}

class rle4_stream : public testing::TestWithParam<stream_case> {};

TEST_P(rle4_stream, draws_what_it_says_until_it_ends) {
    const stream_case &c = GetParam();
    logo_run run = run_show_logo(c.file, c.fail_call);
    EXPECT_EQ(run.calls, c.calls);
    ASSERT_TRUE(run.graphics);
    logo_frame want = expected_logo(c.file, c.fail_call);
    EXPECT_EQ(want.calls, c.calls) << "the reference";
    EXPECT_EQ(frame_difference(*run.screen, want), "");
    EXPECT_EQ(listed_difference(*run.screen, c.pixels, c.all_listed), "");
}

INSTANTIATE_TEST_SUITE_P(, rle4_stream, testing::ValuesIn(stream_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Finished rows go to the screen as the raw rows do, through the row operation: a few port
// writes a row.
TEST(rle4_rows, full_screen_takes_a_few_port_writes_per_row) {
    std::string raw = flat_picture(640, 479);
    std::string file = make_rle4_logo(640, 479, rle4_encode(640, 479, raw));
    logo_run run = run_show_logo(file, 0, true);
    ASSERT_TRUE(run.graphics);
    EXPECT_EQ(frame_difference(*run.screen, expected_logo(file)), "");
    long writes = 0;
    for (const sim_port_access &access : run.ports)
        writes += access.write;
    EXPECT_LE(writes, 16L * 479 + 200) << "port writes for 479 rows";
}

} // namespace
