// The scripts of DOS calls of tests/platform/fat_image_cases.h on each real kernel (FATCALLS.COM),
// on the same disks as on the model: each kernel gives and writes what its column says, and
// MS-DOS 4.00, the model's reference, what the model gives and writes, call by call.
#include <gtest/gtest.h>

#include "fat_image_cases.h"

namespace {

using namespace fat_image;

class image_calls_on_kernel : public testing::TestWithParam<on_kernel<image_case>> {};

TEST_P(image_calls_on_kernel, as_measured) {
    const dos_kernel kernel = GetParam().kernel;
    const image_case &c = GetParam().c;
    const bool freedos = kernel == dos_kernel::freedos;
    temp_dir dir;
    make_dir(dir / "dist");
    copy_file(build_dir() + "/FATCALLS.COM", dir / "dist/FATCALLS.COM");
    write_file(dir / "dist/CALLS.TXT", script_of(c));
    make_disk(dir / "c.img", c.start);
    copy_file(dir / "c.img", dir / "base.img");
    copy_file(dir / "c.img", dir / "model.img");
    run_result dos = run_dos_on_image(kernel, dir / "dist", dir / "c.img", dir / "writes.log",
                                      "4.0", {"--program", "FATCALLS.COM"});
    ASSERT_EQ(0, dos.status) << dos.out;
    std::vector<std::string> answers = answers_of(dos.out, c);
    std::vector<std::string> writes = writes_by_call(dir / "base.img", dir / "writes.log");
    writes.resize(c.steps.size() + 1);
    for (size_t i = 0; i < c.steps.size(); i++) {
        const step &s = c.steps[i];
        const char *answer = freedos && s.freedos_answer ? s.freedos_answer : s.answer;
        const char *wrote = freedos ? s.freedos_writes : s.writes;
        EXPECT_EQ(answer, answers[i]) << s.call;
        EXPECT_EQ(wrote, writes[i + 1]) << s.call << ": the sectors written";
    }
    if (freedos) return;
    run_result model = run_sim_on_image(dir / "dist", dir / "model.img", dir / "model.log",
                                        {"--dos-version", "4.0"}, build_dir() + "/fat-calls-sim");
    EXPECT_EQ(model.out, dos.out) << "standard output, the model then MS-DOS 4.00";
    std::vector<std::string> model_writes = writes_by_call(dir / "base.img", dir / "model.log");
    model_writes.resize(c.steps.size() + 1);
    EXPECT_EQ(model_writes, writes) << "the sectors written, call by call";
}

INSTANTIATE_TEST_SUITE_P(, image_calls_on_kernel,
                         testing::ValuesIn(on_each_kernel(kernel_rows(cases()))),
                         [](const testing::TestParamInfo<on_kernel<image_case>> &info) {
                             return kernel_case_name(info.param);
                         });

} // namespace
