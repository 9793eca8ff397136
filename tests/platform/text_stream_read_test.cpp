// Reading text streams: the bytes of a file on drive C as stream_read_piece hands them out, and
// as they come back when the pieces are written to another stream.
#include <cstring>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

struct read_case {
    const char *name;
    std::string bytes; // the file on drive C
    int n;             // stream_read_piece's buffer size
    std::vector<std::string> pieces;
};

void PrintTo(const read_case &c, std::ostream *os) {
    *os << c.name;
}

std::string repeat(char c, size_t count) {
    return std::string(count, c);
}

const read_case read_cases[] = {
    {"crlf_lines", "ab\r\ncd\r\n", 80, {"ab\n", "cd\n"}},
    // CR LF is read as LF; a CR without an LF after it stays and ends a line of its own.
    {"bare_cr_ends_a_line", "\ra\rb\r\r\nc\r", 80, {"\r", "a\r", "b\r", "\n", "c\r"}},
    {"only_cr", "\r\r\r", 80, {"\r", "\r", "\r"}},
    {"bare_cr_lines", "FILES=30\rBUFFERS=20\r", 80, {"FILES=30\r", "BUFFERS=20\r"}},
    {"cr_before_ctrl_z", "a\r\x1A\nb", 80, {"a\r"}},
    {"lf_cr_lf", "a\n\r\nb", 80, {"a\n", "\n", "b"}},
    {"crlf_as_last_fitting_char", "abc\r\nd", 5, {"abc\n", "d"}},
    {"bare_cr_as_last_fitting_char", "abc\rd", 5, {"abc\r", "d"}},
    {"crlf_after_a_full_piece", "abcd\r\ne", 5, {"abcd", "\n", "e"}},
    {"empty_file", "", 80, {}},
    {"last_line_without_lf", "one\ntwo", 80, {"one\n", "two"}},
    {"ctrl_z_ends_the_file", "one\ntwo\x1A three\nfour\n", 80, {"one\n", "two"}},
    {"ctrl_z_first",
     "\x1A"
     "abc\n",
     80,
     {}},
    {"ctrl_z_after_lf",
     "abc\n\x1A\x1A"
     "def",
     80,
     {"abc\n"}},
    {"lf_only_lines", "\n\nx\n", 80, {"\n", "\n", "x\n"}},
    {"nul_bytes_kept",
     std::string("rem a\0b\r\n\0\n", 11),
     80,
     {std::string("rem a\0b\n", 8), std::string("\0\n", 2)}},
    {"long_line_in_pieces",
     repeat('x', 200) + "\n",
     180,
     {repeat('x', 179), repeat('x', 21) + "\n"}},
    {"pieces_of_n_minus_1", "abcde", 3, {"ab", "cd", "e"}},
    {"lf_as_last_fitting_char", "abc\ndef\n", 5, {"abc\n", "def\n"}},
    // Lines across the 512-byte read blocks, a CR LF pair split between two of them.
    {"crlf_across_blocks",
     repeat('y', 511) + "\r\n" + "z\r\n",
     600,
     {repeat('y', 511) + "\n", "z\n"}},
    {"bare_cr_at_the_end_of_a_block",
     repeat('y', 511) + "\r" + "z\r\n",
     600,
     {repeat('y', 511) + "\r", "z\n"}},
    {"bare_cr_at_the_end_of_the_file_and_block",
     repeat('y', 511) + "\r",
     600,
     {repeat('y', 511) + "\r"}},
    {"line_across_blocks", repeat('w', 700) + "\nend\n", 1000, {repeat('w', 700) + "\n", "end\n"}},
    {"ctrl_z_in_second_block",
     repeat('v', 600) + "\n\x1A" + "gone\n",
     1000,
     {repeat('v', 600) + "\n"}},
};

class stream_read : public model_test, public testing::WithParamInterface<read_case> {};

TEST_P(stream_read, gives_the_pieces_then_null) {
    const read_case &c = GetParam();
    write_file(on_c("IN.TXT"), c.bytes);
    text_stream *s = stream_open("c:\\in.txt", "r");
    ASSERT_NE(s, nullptr);

    const size_t guard = 16;
    std::vector<char> buffer(c.n + guard);
    std::vector<std::string> pieces;
    for (int i = 0; i < 1000; i++) {
        std::memset(buffer.data(), 0x55, buffer.size());
        int got = stream_read_piece(buffer.data(), c.n, s);
        for (size_t g = c.n; g < buffer.size(); g++)
            ASSERT_EQ(buffer[g], 0x55) << "written past n at " << g;
        ASSERT_GE(got, 0);
        ASSERT_LT(got, c.n);
        ASSERT_EQ(buffer[got], '\0') << "piece not NUL-terminated";
        if (got == 0) break;
        pieces.emplace_back(buffer.data(), (size_t)got);
    }
    EXPECT_EQ(pieces, c.pieces);
    // The end stays the end, and it is no failure.
    EXPECT_EQ(stream_read_piece(buffer.data(), c.n, s), 0);
    EXPECT_FALSE(stream_failed(s));
    EXPECT_EQ(stream_close(s), 0);
}

INSTANTIATE_TEST_SUITE_P(, stream_read, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<read_case> &info) {
                             return std::string(info.param.name);
                         });

// Pieces written back as they were read give the file's bytes again: CR LF, bare CRs, NUL bytes
// and all (only a bare LF comes back as CR LF, and nothing after a Ctrl-Z).
struct round_trip_case {
    const char *name;
    std::string bytes, written_back;
};

void PrintTo(const round_trip_case &c, std::ostream *os) {
    *os << c.name;
}

const round_trip_case round_trip_cases[] = {
    {"crlf_lines", "FILES=30\r\nBUFFERS=20\r\n", "FILES=30\r\nBUFFERS=20\r\n"},
    {"bare_crs", "FILES=30\rBUFFERS=20\rREM a\rb\r\r\n\r",
     "FILES=30\rBUFFERS=20\rREM a\rb\r\r\n\r"},
    {"long_lines_with_crs",
     repeat('x', 178) + "\r\n" + repeat('w', 179) + "\r" + repeat('v', 600) + "\r\r\n",
     repeat('x', 178) + "\r\n" + repeat('w', 179) + "\r" + repeat('v', 600) + "\r\r\n"},
    {"nul_bytes", std::string("a\0\rb\0\r\n", 7), std::string("a\0\rb\0\r\n", 7)},
    {"bare_lf_and_ctrl_z",
     "a\nb\r\x1A"
     "c\r\n",
     "a\r\nb\r"},
};

class stream_round_trip : public model_test, public testing::WithParamInterface<round_trip_case> {};

TEST_P(stream_round_trip, pieces_written_back_give_the_bytes) {
    const round_trip_case &c = GetParam();
    write_file(on_c("IN.TXT"), c.bytes);
    text_stream *in = stream_open("c:\\in.txt", "r");
    text_stream *out = stream_open("c:\\out.txt", "w");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    char piece[180];
    while (int n = stream_read_piece(piece, sizeof piece, in))
        ASSERT_EQ(stream_write(piece, (uint16_t)n, out), 0);
    EXPECT_FALSE(stream_failed(in));
    EXPECT_EQ(stream_close(in), 0);
    EXPECT_EQ(stream_close(out), 0);
    EXPECT_EQ(read_file(on_c("OUT.TXT")), c.written_back);
}

INSTANTIATE_TEST_SUITE_P(, stream_round_trip, testing::ValuesIn(round_trip_cases),
                         [](const testing::TestParamInfo<round_trip_case> &info) {
                             return std::string(info.param.name);
                         });

class stream_open_read : public model_test {};

TEST_F(stream_open_read, missing_file_gives_null) {
    EXPECT_EQ(stream_open("c:\\nothere.txt", "r"), nullptr);
}

TEST_F(stream_open_read, reads_from_the_current_directory_and_lower_case_host_names) {
    write_file(current_dir + "/setup.inf", "dist\r\n");
    text_stream *s = stream_open("SETUP.INF", "r");
    ASSERT_NE(s, nullptr);
    char line[32];
    ASSERT_EQ(stream_read_piece(line, sizeof line, s), 5);
    EXPECT_STREQ(line, "dist\n");
    EXPECT_EQ(stream_close(s), 0);
}

} // namespace
