// The message log: lines formatted into the slots, and show_messages writing them out.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "child_run.h"
#include "installer_texts.h"
#include "installer/message_log.h"
#include "platform/dos.h"
#include "sim_machine.h"

namespace {

// msg_lines and msg_count are globals shared by all the tests in the program, so they are cleared
// before each test and, through TearDown, after it.
class message_log : public testing::Test {
  protected:
    void SetUp() override {
        std::memset(msg_lines, 0, sizeof msg_lines);
        msg_count = 0;
    }
    void TearDown() override { SetUp(); }

    // Gives every byte of the slot, NULs included, where text_of stops at the first NUL; only this
    // one can show what lies behind the text.
    static std::string slot(int i) { return std::string(msg_lines[i], MSG_SLOT_SIZE); }
    static std::string text_of(int i) { return msg_lines[i]; }
};

TEST_F(message_log, formats_into_the_next_slot) {
    log_line("Driver %s found at %s\n", "RUVIN120.SYS", "C:\\RUV");
    log_line("%d%% done", -32768);
    EXPECT_EQ(msg_count, 2);
    EXPECT_EQ(text_of(0), "Driver RUVIN120.SYS found at C:\\RUV\n");
    EXPECT_EQ(text_of(1), "-32768% done");
    EXPECT_EQ(slot(2), std::string(MSG_SLOT_SIZE, '\0'));
}

TEST_F(message_log, long_line_is_cut_to_79) {
    // Slot 1 serves as a guard: a line running over the end of slot 0 would change its # bytes.
    std::memset(msg_lines[1], '#', MSG_SLOT_SIZE);
    std::string long_line(100, 'L');
    long_line += "\n";
    log_line("%s", long_line.c_str());
    EXPECT_EQ(msg_count, 1);
    // 79 characters and the NUL fill the slot. The line end was beyond the cut, so it is lost with
    // the rest.
    EXPECT_EQ(slot(0), std::string(79, 'L') + '\0');
    EXPECT_EQ(slot(1), std::string(MSG_SLOT_SIZE, '#'));
}

TEST_F(message_log, keeps_25_lines_and_drops_the_rest) {
    // 40 lines are offered and the first 25 stay; the log does not push out old lines to make room
    // for new ones.
    for (int i = 0; i < 40; i++)
        log_line("line %d\n", i);
    EXPECT_EQ(msg_count, 25);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(text_of(i), "line " + std::to_string(i) + "\n");
    // With the log full, even an overlong line must leave the last slot as it is.
    log_line("%s", std::string(200, 'x').c_str());
    EXPECT_EQ(msg_count, 25);
    EXPECT_EQ(text_of(24), "line 24\n");
}

struct show_case {
    const char *name;
    void (*log)();
    std::string out;
};

void PrintTo(const show_case &c, std::ostream *os) {
    *os << c.name;
}

// The text of a full log as it is written out. Rows 0 to 9 take 79 bytes and rows 10 to 24 take
// 80, 1990 in all.
std::string numbered_output() {
    std::string out;
    for (int i = 0; i < 25; i++)
        out += std::string(70, (char)('A' + i)) + " line " + std::to_string(i) + "\r\n";
    return out;
}

const show_case show_cases[] = {
    {"nothing_logged", [] {}, ""},
    {"operating_system_line",
     [] {
         // The label and the version are two slots, yet they come out as one line because the
         // label has no line end of its own.
         log_line(TEXT_OS_LABEL);
         log_line(DOS_ROWS[0].system_line, 5, 0);
     },
     installer_texts::dos(TEXT_OS_LABEL + installer_texts::system_line(5, 0))},
    {"percent_written_unchanged",
     [] {
         // The percent signs arrive as an argument and stay; in the next line they are part of the
         // format, where %% gives one.
         log_line("%s", "100% done %d %s\n");
         log_line("50%%\n");
     },
     "100% done %d %s\r\n50%\r\n"},
    {"last_line_without_line_end",
     [] {
         log_line("first\n");
         log_line("last");
     },
     "first\r\nlast"},
    {"lines_without_line_ends_run_together",
     [] {
         // A slot need not be a line: a and b join, and each of the two line feeds becomes CR LF.
         log_line("a");
         log_line("b\n\n");
         log_line("c");
     },
     "ab\r\n\r\nc"},
    {"full_log_over_many_blocks",
     [] {
         for (int i = 0; i < 30; i++)
             log_line("%s line %d\n", std::string(70, (char)('A' + i)).c_str(), i);
     },
     numbered_output()},
};

class show_messages_out : public message_log, public testing::WithParamInterface<show_case> {};

TEST_P(show_messages_out, writes_the_slots_with_crlf) {
    const show_case &c = GetParam();
    // end_process would end the test program itself, so the log is filled and written in a child,
    // and r brings back its output and exit status.
    run_result r = run_in_child([&] {
        c.log();
        show_messages();
        end_process(0);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(, show_messages_out, testing::ValuesIn(show_cases),
                         [](const testing::TestParamInfo<show_case> &info) {
                             return std::string(info.param.name);
                         });

// A block of standard output that DOS fails to write is lost; the blocks after it are written.
class failed_block : public message_log,
                     public testing::WithParamInterface<sim_options::write_fault_kind> {};

TEST_P(failed_block, loses_that_block_only) {
    run_result r = run_in_child([&] {
        sim_options options;
        options.drive_c = ".";
        // The fault is aimed by call number, so no other counted DOS call may come between this
        // line and the first block.
        options.fail_call = sim_call_count() + 1; // the first block written
        options.write_fault = GetParam();
        sim_configure(options);
        for (int i = 0; i < 30; i++)
            log_line("%s line %d\n", std::string(70, (char)('A' + i)).c_str(), i);
        show_messages();
        end_process(0);
    });
    std::string full = numbered_output();
    // The text must reach well past the first block, or there would be no later blocks to check.
    ASSERT_GT(full.size(), 1024u);
    // Blocks are 512 bytes. Of the first, 256 bytes still arrive unless the fault is NOTHING, and
    // the output goes on at byte 512: 256 + 1478 = 1734 of the 1990 bytes, or 1478.
    size_t kept = GetParam() == sim_options::NOTHING ? 0 : 256;
    EXPECT_EQ(r.out, full.substr(0, kept) + full.substr(512));
}

INSTANTIATE_TEST_SUITE_P(, failed_block,
                         testing::Values(sim_options::DISK_FILLS, sim_options::NOTHING,
                                         sim_options::PART),
                         [](const testing::TestParamInfo<sim_options::write_fault_kind> &info) {
                             return std::string(info.param == sim_options::DISK_FILLS ? "disk_fills"
                                                : info.param == sim_options::NOTHING  ? "nothing"
                                                                                      : "part");
                         });

TEST_F(message_log, fail_install_shows_the_log_and_ends_with_1) {
    run_result r = run_in_child([] {
        log_line("Installing...\n");
        // fail_install formats its own last line, shows the log and ends the process, so no
        // end_process follows here.
        fail_install("Cannot write %s\n", "C:\\CONFIG.SYS");
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Installing...\r\nCannot write C:\\CONFIG.SYS\r\n");
}

} // namespace
