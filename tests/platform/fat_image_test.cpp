// The PC model's drive C as a disk image, call by call, against MS-DOS 4.00 as measured
// (fat_image_cases.h): on plain disks and on the states a power cut leaves, what each call gives
// and which sectors it writes, in which order.
#include <gtest/gtest.h>

#include "fat_image_cases.h"

namespace {

using namespace fat_image;

class image_calls_on_model : public testing::TestWithParam<image_case> {};

TEST_P(image_calls_on_model, give_and_write_what_ms_dos_does) {
    const image_case &c = GetParam();
    temp_dir dir;
    make_dir(dir / "dist");
    write_file(dir / "dist/CALLS.TXT", script_of(c));
    make_disk(dir / "c.img", c.start);
    copy_file(dir / "c.img", dir / "base.img");
    run_result model = run_sim_on_image(dir / "dist", dir / "c.img", dir / "writes.log", {},
                                        build_dir() + "/fat-calls-sim");
    ASSERT_EQ(0, model.status) << model.err;
    std::vector<std::string> answers = answers_of(model.out, c);
    std::vector<std::string> writes = writes_by_call(dir / "base.img", dir / "writes.log");
    writes.resize(c.steps.size() + 1);
    for (size_t i = 0; i < c.steps.size(); i++) {
        const step &s = c.steps[i];
        EXPECT_EQ(s.answer, answers[i]) << s.call;
        EXPECT_EQ(s.writes, writes[i + 1]) << s.call << ": the sectors written";
    }
}

INSTANTIATE_TEST_SUITE_P(, image_calls_on_model, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<image_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
