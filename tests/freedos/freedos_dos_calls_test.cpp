// DOS calls one by one on FreeDOS (DOSCALLS.COM) and on the PC model (dos-calls-sim), the series
// of tests/platform/dos_calls_probe.cpp: the same lines, and the same drive C afterwards, every
// file's bytes and attributes.
#include <gtest/gtest.h>

#include "dos_calls_cases.h"

namespace {

using namespace dos_calls;

class dos_calls_on_freedos : public testing::TestWithParam<probe_case> {};

TEST_P(dos_calls_on_freedos, as_on_the_model) {
    const probe_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "dist");
    copy_file(build_dir() + "/DOSCALLS.COM", dir / "dist/DOSCALLS.COM");
    make_drive_c(dir / "c", c);
    run_result dos = run_freedos(dir / "dist", dir / "c", "5.0", freedos_options(c));
    for (const std::string &line : c.lines)
        EXPECT_NE(dos.out.find(line + "\r\n"), std::string::npos) << "no line\n"
                                                                  << line << "\nin\n"
                                                                  << dos.out;

    make_drive_c(dir / "model-c", c);
    run_result model = run_on_model(c, dir / "model-c", dir / "model-dist");
    EXPECT_EQ(model.out, dos.out) << "standard output, model then FreeDOS";
    EXPECT_EQ(0, dos.status);
    std::map<std::string, std::string> model_c = read_drive(dir / "model-c");
    std::map<std::string, std::string> dos_c = read_drive(dir / "c");
    EXPECT_TRUE(model_c == dos_c) << "drive C differs: " << model_c.size()
                                  << " entries on the model, " << dos_c.size() << " on FreeDOS";
}

INSTANTIATE_TEST_SUITE_P(, dos_calls_on_freedos, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<probe_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
