// Writing text streams: the bytes that reach drive C.
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

struct write_case {
    const char *name;
    // An empty list makes the test open and close the stream with no stream_puts between; the file
    // must still appear, with no bytes in it.
    std::vector<std::string> puts; // one stream_puts each
    std::string bytes;             // the file afterwards
};

void PrintTo(const write_case &c, std::ostream *os) {
    *os << c.name;
}

std::string repeat(char c, size_t count) {
    return std::string(count, c);
}

// Many numbered lines, as given to stream_puts and as they must stand in the file.
std::string numbered_lines(const char *line_end) {
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "line " + std::to_string(i) + line_end;
    return text;
}

// exactly_one_buffer comes to 510 + 2 = 512 bytes. In many_buffers_many_puts the first block is
// full after 212 of the d's, so what is buffered must carry over from one stream_puts to the next.
const write_case write_cases[] = {
    {"lf_becomes_crlf", {"ab\ncd\n"}, "ab\r\ncd\r\n"},
    {"nothing_added_at_the_end", {"no line end"}, "no line end"},
    {"nothing_written", {}, ""},
    {"lone_lfs", {"\n\n"}, "\r\n\r\n"},
    {"cr_written_as_it_is", {"FILES=30\rBUFFERS=20\r", "\r"}, "FILES=30\rBUFFERS=20\r\r"},
    {"several_puts_in_order",
     {"DEVICE=", "C:\\RUV\\X.SYS", "\n", "FILES=30\n"},
     "DEVICE=C:\\RUV\\X.SYS\r\nFILES=30\r\n"},
    // The CR fills the 512-byte buffer; its LF starts the next block.
    {"crlf_split_across_the_buffer",
     {repeat('a', 511) + "\ntail\n"},
     repeat('a', 511) + "\r\ntail\r\n"},
    {"exactly_one_buffer", {repeat('b', 510) + "\n"}, repeat('b', 510) + "\r\n"},
    {"many_buffers_one_puts", {numbered_lines("\n")}, numbered_lines("\r\n")},
    {"many_buffers_many_puts",
     {repeat('c', 300), repeat('d', 300), repeat('e', 300) + "\n"},
     repeat('c', 300) + repeat('d', 300) + repeat('e', 300) + "\r\n"},
};

class stream_write : public model_test, public testing::WithParamInterface<write_case> {};

TEST_P(stream_write, file_holds_the_text_with_crlf) {
    const write_case &c = GetParam();
    text_stream *s = stream_open("c:\\out.txt", "w");
    ASSERT_NE(s, nullptr);
    for (const std::string &text : c.puts)
        ASSERT_EQ(stream_puts(text.c_str(), s), 0);
    EXPECT_FALSE(stream_failed(s));
    // The close has to come before the file is read back: text that has not filled a block is
    // written here, and a short case has written nothing until now.
    ASSERT_EQ(stream_close(s), 0);
    EXPECT_EQ(list_dir(drive_c), std::vector<std::string>{"OUT.TXT"});
    EXPECT_EQ(read_file(on_c("OUT.TXT")), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(, stream_write, testing::ValuesIn(write_cases),
                         [](const testing::TestParamInfo<write_case> &info) {
                             return std::string(info.param.name);
                         });

class stream_open_write : public model_test {};

TEST_F(stream_open_write, replaces_an_existing_file) {
    // The old file has 2002 bytes and the new one 10, so any old tail left behind would show. The
    // lower-case host name must be reused: a second file CONFIG.SYS beside it would fail the
    // list_dir check.
    write_file(on_c("config.sys"), repeat('o', 2000) + "\r\n");
    text_stream *s = stream_open("C:\\CONFIG.SYS", "w");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(stream_puts("FILES=30\n", s), 0);
    ASSERT_EQ(stream_close(s), 0);
    EXPECT_EQ(list_dir(drive_c), std::vector<std::string>{"config.sys"});
    EXPECT_EQ(read_file(on_c("config.sys")), "FILES=30\r\n");
}

TEST_F(stream_open_write, refuses_a_read_only_file_and_leaves_it) {
    write_file(on_c("CONFIG.SYS"), "FILES=20\r\n");
    // Mode 0444 takes the write permission away. The unchanged bytes afterwards show that the
    // refused open did not empty the file first.
    set_host_mode(on_c("CONFIG.SYS"), 0444);
    EXPECT_EQ(stream_open("c:\\config.sys", "w"), nullptr);
    EXPECT_EQ(read_file(on_c("CONFIG.SYS")), "FILES=20\r\n");
}

} // namespace
