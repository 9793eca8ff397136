// Text streams when DOS fails: a failed read is told apart from the end of the file, a failed
// or short write is reported by stream_puts and stream_close, and nothing is written after it.
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

class stream_read_fault : public model_test {
  protected:
    // Opens c:\IN.TXT with the model's fault aimed at the `nth` read after the open.
    text_stream *open_with_failing_read(int nth) {
        text_stream *dry = stream_open("c:\\in.txt", "r");
        if (!dry) return nullptr;
        long target = next_call() + (nth - 1); // reads are the only calls after the open
        stream_close(dry);
        sim_options options;
        options.fail_call = target;
        configure(options);
        return stream_open("c:\\in.txt", "r");
    }
};

TEST_F(stream_read_fault, failed_first_read_gives_null_and_failed) {
    write_file(on_c("IN.TXT"), "line one\r\nline two\r\n");
    text_stream *s = open_with_failing_read(1);
    ASSERT_NE(s, nullptr);
    char line[80];
    EXPECT_EQ(stream_read_piece(line, sizeof line, s), 0);
    EXPECT_TRUE(stream_failed(s));
    EXPECT_EQ(stream_read_piece(line, sizeof line, s), 0);
    EXPECT_TRUE(stream_failed(s));
}

TEST_F(stream_read_fault, failed_later_read_ends_after_the_bytes_already_read) {
    std::string bytes;
    for (int i = 0; bytes.size() < 1500; i++)
        bytes += "DEVICE=C:\\DRV" + std::to_string(i) + ".SYS\n";
    write_file(on_c("IN.TXT"), bytes);
    text_stream *s = open_with_failing_read(2);
    ASSERT_NE(s, nullptr);
    std::string got;
    char line[80];
    while (int n = stream_read_piece(line, sizeof line, s))
        got.append(line, (size_t)n);
    EXPECT_TRUE(stream_failed(s));
    EXPECT_EQ(got, bytes.substr(0, 512));
}

// A bare CR at the end of a block: the read that looks for an LF after it fails. The CR still
// ends its piece, and then the failure shows.
TEST_F(stream_read_fault, failed_read_after_a_bare_cr_keeps_the_cr) {
    write_file(on_c("IN.TXT"), std::string(511, 'y') + "\rnext line\r\n");
    text_stream *s = open_with_failing_read(2);
    ASSERT_NE(s, nullptr);
    char line[600];
    EXPECT_EQ(stream_read_piece(line, sizeof line, s), 512);
    EXPECT_EQ(std::string(line), std::string(511, 'y') + "\r");
    EXPECT_EQ(stream_read_piece(line, sizeof line, s), 0);
    EXPECT_TRUE(stream_failed(s));
}

const size_t SOME = std::string::npos; // a part of the text, shorter than all of it

struct write_fault_case {
    const char *name;
    std::string text;    // one stream_puts
    long long disk_free; // -1: no limit
    int fail_after_open; // the fault on the nth counted call after the open (0: none)
    int puts_result;
    size_t kept; // bytes of the text on the disk afterwards, or SOME
    sim_options::write_fault_kind how = sim_options::DISK_FILLS; // a failed write
};

void PrintTo(const write_fault_case &c, std::ostream *os) {
    *os << c.name;
}

const std::string small_text = "FILES=30\nBUFFERS=20\n";
const std::string small_bytes = "FILES=30\r\nBUFFERS=20\r\n";
// Two blocks, one written by stream_puts and one at the close; no byte stands where another block's
// would, so a later block written after a failed one shows.
std::string numbers_text(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; i++)
        text += std::to_string(i) + " ";
    return text.substr(0, size);
}
const std::string big_text = numbers_text(1000);

const write_fault_case write_fault_cases[] = {
    {"disk_full_at_close", small_text, 10, 0, 0, 10},
    {"disk_without_room", small_text, 0, 0, 0, 0},
    {"disk_full_during_puts", big_text, 100, 0, -1, 100},
    {"disk_full_in_the_last_block", big_text, 700, 0, 0, 700},
    {"fault_on_the_write_at_close", small_text, -1, 1, 0, SOME},
    {"fault_on_the_write_in_puts", big_text, -1, 1, -1, SOME},
    {"write_fault_at_close_nothing_written", small_text, -1, 1, 0, 0, sim_options::NOTHING},
    {"write_fault_at_close_after_half", small_text, -1, 1, 0, small_bytes.size() / 2,
     sim_options::PART},
    // The directory entry keeps the size the file had when it was opened: none of it is left.
    {"fault_on_the_close", small_text, -1, 2, 0, 0},
};

class stream_write_fault : public model_test,
                           public testing::WithParamInterface<write_fault_case> {};

TEST_P(stream_write_fault, is_reported) {
    const write_fault_case &c = GetParam();
    std::string expected = c.text == small_text ? small_bytes : c.text;
    sim_options options;
    options.disk_free = c.disk_free;
    options.cluster_size = 1; // a drive that can be filled to any byte
    options.write_fault = c.how;
    if (c.fail_after_open) {
        text_stream *dry = stream_open("c:\\out.txt", "w");
        ASSERT_NE(dry, nullptr);
        options.fail_call = next_call() + c.fail_after_open - 1;
        stream_close(dry);
        delete_file("c:\\out.txt");
    }
    configure(options);
    text_stream *s = stream_open("c:\\out.txt", "w");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream_puts(c.text.c_str(), s), c.puts_result);
    EXPECT_EQ(stream_close(s), -1);

    std::string bytes = read_file(on_c("OUT.TXT"));
    if (c.kept == SOME)
        EXPECT_LT(bytes.size(), expected.size());
    else
        EXPECT_EQ(bytes.size(), c.kept);
    EXPECT_EQ(bytes, expected.substr(0, bytes.size())) << "not the start of the text";
}

INSTANTIATE_TEST_SUITE_P(, stream_write_fault, testing::ValuesIn(write_fault_cases),
                         [](const testing::TestParamInfo<write_fault_case> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(stream_write_fault, disk_with_just_enough_room_is_no_failure) {
    sim_options options;
    options.disk_free = (long long)small_bytes.size();
    options.cluster_size = 1;
    configure(options);
    text_stream *s = stream_open("c:\\out.txt", "w");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream_puts(small_text.c_str(), s), 0);
    EXPECT_EQ(stream_close(s), 0);
    EXPECT_EQ(read_file(on_c("OUT.TXT")), small_bytes);
}

} // namespace
