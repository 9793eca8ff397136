// The PC model's DOS calls one by one, as MS-DOS 4.00 makes them (tests/kernels runs the same
// series there and on FreeDOS): dos-calls-sim's lines, and drive C afterwards.
#include <gtest/gtest.h>

#include "dos_calls_cases.h"

namespace {

using namespace dos_calls;

class dos_calls_on_model : public testing::TestWithParam<probe_case> {};

TEST_P(dos_calls_on_model, give_what_ms_dos_gives) {
    const probe_case &c = GetParam();
    temp_dir dir;
    make_drive_c(dir / "c", c);
    std::map<std::string, std::string> before = read_drive(dir / "c");
    run_result model = run_on_model(c, dir / "c", dir / "dist");
    EXPECT_EQ(0, model.status) << model.err;
    for (const expected_line &line : c.lines)
        EXPECT_NE(model.out.find(line_on_model(line) + "\r\n"), std::string::npos)
            << "no line\n"
            << line_on_model(line) << "\nin\n"
            << model.out;
    // Write-protected, drive C keeps every byte and attribute.
    if (c.write_protect) {
        EXPECT_TRUE(read_drive(dir / "c") == before) << "drive C was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(, dos_calls_on_model, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<probe_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
