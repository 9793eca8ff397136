// DOS calls one by one on each real DOS kernel (DOSCALLS.COM) and on the PC model
// (dos-calls-sim), the series of tests/platform/dos_calls_probe.cpp: the same lines, but for the
// codes in which FreeDOS differs (kernel_codes.h), and the same drive C afterwards, every file's
// bytes and attributes.
#include <gtest/gtest.h>

#include "dos_calls_cases.h"

namespace {

using namespace dos_calls;

class dos_calls_on_kernel : public testing::TestWithParam<on_kernel<probe_case>> {};

TEST_P(dos_calls_on_kernel, as_on_the_model) {
    const dos_kernel kernel = GetParam().kernel;
    const probe_case &c = GetParam().c;
    const std::string where = kernel_title(kernel);
    temp_dir dir;
    make_dir(dir / "dist");
    copy_file(build_dir() + "/DOSCALLS.COM", dir / "dist/DOSCALLS.COM");
    make_drive_c(dir / "c", c);
    run_result dos = run_dos(kernel, dir / "dist", dir / "c", "5.0", dos_run_options(c));
    for (const expected_line &line : c.lines)
        EXPECT_NE(dos.out.find(line_on_kernel(line, kernel) + "\r\n"), std::string::npos)
            << "no line\n"
            << line_on_kernel(line, kernel) << "\nin\n"
            << dos.out;

    make_drive_c(dir / "model-c", c);
    run_result model = run_on_model(c, dir / "model-c", dir / "model-dist");
    EXPECT_EQ(with_codes_of(model.out, c, kernel), dos.out)
        << "standard output, model (with " << where << "'s codes) then " << where;
    EXPECT_EQ(0, dos.status);
    std::map<std::string, std::string> model_c = read_drive(dir / "model-c");
    std::map<std::string, std::string> dos_c = read_drive(dir / "c");
    EXPECT_TRUE(model_c == dos_c) << "drive C differs: " << model_c.size()
                                  << " entries on the model, " << dos_c.size() << " on " << where;
}

INSTANTIATE_TEST_SUITE_P(, dos_calls_on_kernel, testing::ValuesIn(on_each_kernel(cases())),
                         [](const auto &info) { return kernel_case_name(info.param); });

} // namespace
