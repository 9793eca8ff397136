// The string helpers: mem_find, mem_lower, and the bounded str_copy / str_append.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"

namespace {

struct find_case {
    const char *text, *needle;
    long position; // -1: not found
};

const find_case find_cases[] = {
    {"abcabc", "bc", 1},
    {"abcabc", "abc", 0},
    {"aab", "ab", 1}, // a partial match just before
    {"DEVICE=C:\\RUV\\RUVIN120.SYS", "RUVIN120.SYS", 14},
    {"device=c:\\ruv\\ruvin120.sys", "RUVIN120.SYS", -1}, // case counts
    {"RUVIN120.SY", "RUVIN120.SYS", -1},                  // text ends inside the needle
    {"abc", "", 0},
    {"", "a", -1},
    {"xyz", "xyz!", -1},
};

TEST(mem_find, first_occurrence_or_null) {
    for (const find_case &c : find_cases) {
        const char *got = mem_find(c.text, std::strlen(c.text), c.needle);
        if (c.position < 0)
            EXPECT_EQ(got, nullptr) << c.text << " / " << c.needle;
        else
            EXPECT_EQ(got, c.text + c.position) << c.text << " / " << c.needle;
    }
}

// The text is taken by its length: NUL bytes in it are passed over like any other byte.
TEST(mem_find, looks_past_nul_bytes_and_not_past_the_length) {
    // The text has a NUL after rem, so its length comes from sizeof, less the NUL at the end;
    // strlen would give 3.
    const char text[] = "rem\0device=c:\\qz5m120a.sys";
    const size_t length = sizeof text - 1;
    // rem and the NUL take up 4 bytes.
    EXPECT_EQ(mem_find(text, length, "device"), text + 4);
    EXPECT_EQ(mem_find(text, length, ".sys"), text + length - 4);
    // One byte less leaves the last s outside the length, so .sys must not be found although it is
    // there in memory.
    EXPECT_EQ(mem_find(text, length - 1, ".sys"), nullptr);
    EXPECT_EQ(mem_find(text, length, "rem"), text);
    EXPECT_EQ(mem_find(text, 0, "r"), nullptr);
}

TEST(mem_lower, changes_a_to_z_only) {
    // The characters @ [ ` { are the neighbours of A to Z and a to z in ASCII, where a range that
    // is off by one would show. The bytes from 80 up are negative where char is signed.
    char text[] = "DEVICE=C:\\RUV\\X.SYS @[`{ \x80\xC7\xE4\xFF az09";
    mem_lower(text, std::strlen(text));
    EXPECT_STREQ(text, "device=c:\\ruv\\x.sys @[`{ \x80\xC7\xE4\xFF az09");
    // Every byte value: only A to Z change.
    std::string all;
    for (int c = 1; c < 256; c++)
        all += (char)c;
    std::string lowered = all;
    // The loop put byte c at index c - 1, so these 255 bytes are followed by a NUL at index 255
    // with letters behind it, which must be lowered too.
    lowered += std::string("\0QZ5M", 5);
    mem_lower(lowered.data(), lowered.size());
    EXPECT_EQ(lowered.substr(255), std::string("\0qz5m", 5)) << "stopped at the NUL byte";
    for (int c = 1; c < 256; c++) {
        char expected = (c >= 'A' && c <= 'Z') ? (char)(c + 32) : (char)c;
        EXPECT_EQ(lowered[c - 1], expected) << "byte " << c;
    }
}

const char GUARD = '\x55';

// A buffer of `size` bytes starting with `start`, guard bytes behind it.
std::vector<char> buffer_with(size_t size, const std::string &start) {
    std::vector<char> buffer(size + 8, GUARD);
    std::copy(start.begin(), start.end(), buffer.begin());
    // If start fills the whole size, no NUL is written, so the buffer begins unterminated.
    if (start.size() < size) buffer[start.size()] = '\0';
    return buffer;
}

bool guard_intact(const std::vector<char> &buffer, size_t size) {
    for (size_t i = size; i < buffer.size(); i++)
        if (buffer[i] != GUARD) return false;
    return true;
}

struct bounded_case {
    const char *dest; // before (null: str_copy, else str_append onto it)
    const char *src;
    size_t size;
    const char *result;
};

const bounded_case bounded_cases[] = {
    {nullptr, "RUV", 8, "RUV"},
    {nullptr, "0123456", 8, "0123456"},
    {nullptr, "0123456789", 8, "0123456"},
    {nullptr, "abc", 1, ""},
    {"", "abc", 4, "abc"},
    {"C:\\", "RUV", 8, "C:\\RUV"},
    {"C:\\", "RUV\\RUVIN120.SYS", 8, "C:\\RUV\\"},
    {"0123456", "x", 8, "0123456"}, // already full
    {"abc", "", 8, "abc"},
};

TEST(str_copy_append, cut_to_the_size_and_terminated) {
    for (const bounded_case &c : bounded_cases) {
        // For str_copy the buffer starts full of s with no NUL, so the terminator found afterwards
        // must come from the call.
        std::vector<char> buffer = buffer_with(c.size, c.dest ? c.dest : std::string(c.size, 's'));
        if (c.dest)
            str_append(buffer.data(), c.size, c.src);
        else
            str_copy(buffer.data(), c.size, c.src);
        EXPECT_TRUE(guard_intact(buffer, c.size)) << c.src << " in " << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.result) << c.src << " in " << c.size;
    }
}

TEST(str_copy_append, size_zero_writes_nothing) {
    std::vector<char> buffer(8, GUARD);
    str_copy(buffer.data(), 0, "abc");
    // With size 0 not even a NUL may be written, so all 8 bytes are still guard bytes.
    EXPECT_TRUE(guard_intact(buffer, 0));
}

TEST(str_length, counts_to_the_nul) {
    EXPECT_EQ(str_length(""), 0u);
    EXPECT_EQ(str_length("C:\\RUV"), 6u);
    // The literal goes on after its NUL, but the count stops there.
    EXPECT_EQ(str_length("ab\0cd"), 2u);
}

} // namespace
