// format_text: %d of 16-bit values, %s, %%, and never a byte past `size`.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"

namespace {

// format_text with its arguments given here.
int format_string(char *buffer, size_t size, const char *format, ...) {
    // format_text takes a va_list, so a test that wants to list its arguments needs this variadic
    // step in between.
    va_list args;
    va_start(args, format);
    int n = format_text(buffer, size, format, args);
    va_end(args);
    return n;
}

struct decimal_case {
    int16_t value;
    const char *text;
};

// -32768 has no positive counterpart in 16 bits, so it is the value where dropping the sign first
// would go wrong. 0 must still give one digit, and 10 must keep its last zero.
const decimal_case decimal_cases[] = {
    {-32768, "-32768"}, {-32767, "-32767"}, {-10, "-10"}, {-1, "-1"},       {0, "0"},
    {7, "7"},           {10, "10"},         {999, "999"}, {32767, "32767"},
};

TEST(format_text, decimal_of_16_bit_values) {
    for (const decimal_case &c : decimal_cases) {
        char buffer[16];
        // The brackets show that nothing comes before or after the digits.
        int n = format_string(buffer, sizeof buffer, "[%d]", c.value);
        std::string expected = std::string("[") + c.text + "]";
        EXPECT_EQ(std::string(buffer), expected) << c.value;
        // The result counts the characters without the NUL: [-32768] gives 8.
        EXPECT_EQ(n, (int)expected.size()) << c.value;
    }
}

std::string formatted(const char *format, ...) {
    char buffer[96];
    va_list args;
    va_start(args, format);
    format_text(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

TEST(format_text, strings_decimals_and_percent_signs) {
    struct {
        std::string got;
        const char *expected;
    } cases[] = {
        {formatted("ver.%d.%d\n", 5, 0), "ver.5.0\n"},
        {formatted("%s found at %s", "RUVIN120.SYS", "C:\\RUV"), "RUVIN120.SYS found at C:\\RUV"},
        {formatted("%s%s|%s", "", "a", ""), "a|"},
        {formatted("%s", "100% done %d %s"), "100% done %d %s"}, // an argument is no format
        {formatted("100%% of %d%%", 3), "100% of 3%"},
        {formatted("%%d%%s"), "%d%s"},
        {formatted("50%"), "50%"},       // a lone % at the end
        {formatted("%q %d", 4), "%q 4"}, // an unknown conversion stands as written
        {formatted(""), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// Each size from 0 up to past the full length, with guard bytes behind the buffer.
TEST(format_text, never_writes_past_size) {
    // This is the uncut text of the call below, 37 characters long. As size grows, the cut falls
    // inside the plain text, both strings, the number and the final percent sign in turn.
    const std::string full = "DEVICE=C:\\RUV\\RUVIN120.SYS /P:-32768%";
    const size_t guard = 8;
    for (size_t size = 0; size <= full.size() + 2; size++) {
        std::vector<char> buffer(size + guard, '\x55');
        int n = format_string(buffer.data(), size, "DEVICE=%s\\%s /P:%d%%", "C:\\RUV",
                              "RUVIN120.SYS", -32768);
        for (size_t g = size; g < buffer.size(); g++)
            ASSERT_EQ(buffer[g], '\x55') << "size " << size << ", byte " << g;
        // Size 0 has no room even for a NUL, and size - 1 below would wrap around.
        if (size == 0) {
            EXPECT_EQ(n, 0);
            continue;
        }
        // One byte goes to the NUL: size 10 leaves 9 characters, DEVICE=C:.
        std::string expected = full.substr(0, size - 1);
        // This has to hold before a string is built from the buffer, as that reads up to the NUL.
        ASSERT_NE(std::memchr(buffer.data(), 0, size), nullptr) << "size " << size;
        EXPECT_EQ(std::string(buffer.data()), expected) << "size " << size;
        // The result is the length after the cut, not the length the whole text would have had as
        // with snprintf.
        EXPECT_EQ(n, (int)expected.size()) << "size " << size;
    }
}

void formatted_through_va_list(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    format_text(buffer, size, format, args);
    va_end(args);
}

TEST(format_text, takes_the_arguments_of_a_va_list) {
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    formatted_through_va_list(buffer, 6, "%s=%d", "VER", 32767);
    // Size 6 keeps VER=3 and a NUL, and the two Z behind it stay. The length 8 is spelled out
    // because the expected text has a NUL inside.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("VER=3\0ZZ", 8));
}

} // namespace
