// handle_open's access and permission bits, and the counts that move nothing.
#include <cstring>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

enum : uint16_t {
    READ_BINARY = 0x8001,    // O_BINARY | O_READ
    WRITE_BINARY = 0x8002,   // O_BINARY | O_WRITE
    REPLACE_BINARY = 0x8302, // O_BINARY | O_TRUNCATE | O_CREATE | O_WRITE
    READ_WRITE_PERMISSION = 0x0180,
};

// One call of handle_open: the state of A.TXT before it, the arguments, and what must be true
// afterwards.
struct open_case {
    const char *name;
    const char *existing; // bytes of C:\A.TXT before (null: no such file)
    bool read_only;       // the existing file is read-only
    const char *path;
    uint16_t access, permission;
    uint16_t error;    // 0: the open works; else dos_error()
    const char *after; // bytes of C:\A.TXT afterwards (null: no such file)
    bool writable;     // C:\A.TXT is writable on the host afterwards
};

void PrintTo(const open_case &c, std::ostream *os) {
    *os << c.name;
}

// The errors are DOS's 2 for file not found, 3 for path not found and 5 for access denied.
// create_read_only opens for writing although the file it makes is read-only, and
// truncate_read_only must be refused before the old contents are cut.
const open_case open_cases[] = {
    {"read_existing", "abc", false, "c:\\a.txt", READ_BINARY, 0, 0, "abc", true},
    {"read_read_only", "abc", true, "C:\\A.TXT", READ_BINARY, 0, 0, "abc", false},
    {"read_missing", nullptr, false, "c:\\a.txt", READ_BINARY, 0, 2, nullptr, false},
    {"read_in_missing_folder", nullptr, false, "c:\\nodir\\a.txt", READ_BINARY, 0, 3, nullptr,
     false},
    {"write_missing_without_create", nullptr, false, "c:\\a.txt", WRITE_BINARY, 0, 2, nullptr,
     false},
    {"write_read_only", "abc", true, "c:\\a.txt", WRITE_BINARY, 0, 5, "abc", false},
    {"create_plain", nullptr, false, "c:\\a.txt", REPLACE_BINARY, READ_WRITE_PERMISSION, 0, "",
     true},
    {"create_read_only", nullptr, false, "c:\\a.txt", REPLACE_BINARY, PERM_READ, 0, "", false},
    {"truncate_existing", "old contents", false, "c:\\a.txt", REPLACE_BINARY, READ_WRITE_PERMISSION,
     0, "", true},
    {"truncate_read_only", "old contents", true, "c:\\a.txt", REPLACE_BINARY, READ_WRITE_PERMISSION,
     5, "old contents", false},
};

class handle_open_bits : public model_test, public testing::WithParamInterface<open_case> {};

TEST_P(handle_open_bits, opens_or_fails_as_dos_does) {
    const open_case &c = GetParam();
    if (c.existing) {
        write_file(on_c("A.TXT"), c.existing);
        // The mode is set after writing, since the file has to get its contents while it is still
        // writable.
        if (c.read_only) set_host_mode(on_c("A.TXT"), 0444);
    }
    int handle = handle_open(c.path, c.access, c.permission);
    if (c.error == 0) {
        EXPECT_GE(handle, 0);
        // Closed before the host file is examined, so the checks below see its final state.
        EXPECT_EQ(handle_close(handle), 0);
    } else {
        EXPECT_EQ(handle, -1);
        EXPECT_EQ(dos_error(), c.error);
    }
    if (c.after) {
        // The whole folder is listed, so a second file, such as a lower-case a.txt beside A.TXT,
        // would fail the test.
        EXPECT_EQ(list_dir(drive_c), std::vector<std::string>{"A.TXT"});
        EXPECT_EQ(read_file(on_c("A.TXT")), c.after);
        EXPECT_EQ(host_writable(on_c("A.TXT")), c.writable);
    } else {
        // An open that fails must not leave an empty file behind.
        EXPECT_EQ(list_dir(drive_c), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(, handle_open_bits, testing::ValuesIn(open_cases),
                         [](const testing::TestParamInfo<open_case> &info) {
                             return std::string(info.param.name);
                         });

class handle_transfer : public model_test {};

TEST_F(handle_transfer, reads_the_bytes_then_zero_at_the_end) {
    // The length is given because the first byte is NUL. The others are bytes that text mode would
    // treat specially: 1A ends a DOS text file, and CR LF would shrink to LF.
    write_file(on_c("DATA.BIN"), std::string("\x00\x1A\r\n\xFF", 5));
    int handle = handle_open("c:\\data.bin", READ_BINARY);
    ASSERT_GE(handle, 0);
    char buffer[16];
    EXPECT_EQ(handle_read(handle, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("\x00\x1A\r\n\xFF", 5));
    // The end of the file is a count of 0, not the -1 of an error.
    EXPECT_EQ(handle_read(handle, buffer, sizeof buffer), 0);
    EXPECT_EQ(handle_close(handle), 0);
}

TEST_F(handle_transfer, writes_the_bytes_unchanged) {
    int handle = handle_open("c:\\data.bin", REPLACE_BINARY, READ_WRITE_PERMISSION);
    ASSERT_GE(handle, 0);
    // With text translation the line feed would become CR LF and the file 5 bytes long.
    EXPECT_EQ(handle_write(handle, "a\nb\x1A", 4), 4);
    EXPECT_EQ(handle_close(handle), 0);
    EXPECT_EQ(read_file(on_c("DATA.BIN")), "a\nb\x1A");
}

TEST_F(handle_transfer, read_of_nothing_moves_nothing) {
    write_file(on_c("DATA.BIN"), "ABCDEFGH");
    int handle = handle_open("c:\\data.bin", READ_BINARY);
    ASSERT_GE(handle, 0);
    // 0xFFFF, which is -1 as a signed 16-bit number, counts as nothing to read, just like 0. The
    // untouched # bytes show that nothing was stored.
    for (uint16_t count : {(uint16_t)0, (uint16_t)0xFFFF}) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(handle_read(handle, buffer, count), 0) << count;
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << count;
    }
    // The position has not moved either.
    char buffer[8];
    // ABC are the first bytes of the file, so both empty reads left the position at 0.
    EXPECT_EQ(handle_read(handle, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "ABC");
    EXPECT_EQ(handle_close(handle), 0);
}

TEST_F(handle_transfer, write_of_nothing_leaves_the_file_whole) {
    write_file(on_c("DATA.BIN"), "ABCDEFGH");
    // This access has no truncate bit, so the 8 bytes survive the open.
    int handle = handle_open("c:\\data.bin", WRITE_BINARY);
    ASSERT_GE(handle, 0);
    // At position 0, where a DOS write of zero bytes would cut the file to nothing.
    EXPECT_EQ(handle_write(handle, "", 0), 0);
    // Had this moved anything, Z bytes would show in the file.
    EXPECT_EQ(handle_write(handle, "ZZZZZZZZ", 0xFFFF), 0);
    EXPECT_EQ(read_file(on_c("DATA.BIN")), "ABCDEFGH");
    // Written at position 0, xy replaces AB and leaves the other 6 bytes, so the result proves
    // both that the position stayed and that nothing was cut.
    EXPECT_EQ(handle_write(handle, "xy", 2), 2);
    EXPECT_EQ(handle_close(handle), 0);
    EXPECT_EQ(read_file(on_c("DATA.BIN")), "xyCDEFGH");
}

TEST_F(handle_transfer, closed_handle_is_refused) {
    write_file(on_c("DATA.BIN"), "ABC");
    int handle = handle_open("c:\\data.bin", READ_BINARY);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(handle_close(handle), 0);
    char buffer[4];
    EXPECT_EQ(handle_read(handle, buffer, 3), -1);
    // A second close fails without harm, which the fixture's TearDown counts on when it closes
    // every handle number.
    EXPECT_EQ(handle_close(handle), -1);
}

} // namespace
