// The two ways of working out the logo screen agree: pixel by pixel through the drawing loop,
// and per screen position. The per-position form is what the other tests and the fuzz target
// use for headers that the loop would take billions of steps over.
#include <gtest/gtest.h>

#include <random>

#include "logo_model.h"

namespace {

struct header_case {
    int32_t width, height;
    size_t data_size;
    long fail_call;
};

std::string logo_for(const header_case &c) {
    std::string data = pattern_bytes(c.data_size);
    if (!data.empty()) data[0] = (char)0xB7;
    if (c.data_size > 30720) data[30720] = (char)0x5E;
    return make_logo(c.width, c.height, data);
}

void expect_same(const header_case &c) {
    std::string file = logo_for(c);
    logo_frame literal = literal_logo(file, c.fail_call);
    logo_frame fast = expected_logo(file, c.fail_call);
    SCOPED_TRACE("width " + std::to_string(c.width) + ", height " + std::to_string(c.height) +
                 ", " + std::to_string(c.data_size) + " bytes, failing call " +
                 std::to_string(c.fail_call));
    EXPECT_EQ(literal.calls, fast.calls);
    ASSERT_EQ(literal.graphics, fast.graphics);
    if (literal.graphics) {
        EXPECT_EQ(frame_difference(literal, fast), "");
    }
}

TEST(logo_reference, worked_headers) {
    const header_case table[] = {
        {4, 2, 4, 0},          {3, 2, 4, 0},
        {4, 3, 3, 0},          {2, 2, 0, 0},
        {600, 110, 33000, 0},  {600, 110, 33000, 4},
        {600, 110, 30720, 4},  {600, 110, 30720, 5},
        {640, 480, 153600, 0}, {640, 481, 200000, 0},
        {641, 3, 10, 0},       {1300, 60, 40000, 0},
        {1300, 60, 40000, 5},  {-3, 5, 10, 0},
        {5, -3, 10, 0},        {0x10004, 0x10002, 4, 0},
        {7, 32768, 10, 0},     {640, 600, 61440, 0},
        {640, 600, 61441, 0},  {639, 2, 640, 3},
    };
    for (const header_case &c : table)
        expect_same(c);
}

TEST(logo_reference, seeded_random_headers) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 80; i++) {
        header_case c;
        c.width = std::uniform_int_distribution<int32_t>(-4, 1400)(random);
        c.height = std::uniform_int_distribution<int32_t>(-4, 700)(random);
        long long wanted =
            std::max(0, c.width + c.width % 2) * (long long)std::max(0, c.height) / 2;
        c.data_size = std::uniform_int_distribution<size_t>(0, (size_t)wanted + 100)(random);
        c.fail_call = std::uniform_int_distribution<long>(-3, 6)(random);
        if (c.fail_call < 0) c.fail_call = 0;
        expect_same(c);
    }
}

} // namespace
