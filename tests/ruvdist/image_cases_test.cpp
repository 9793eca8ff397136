// The image cases on the PC model and in ruvdist check: what the installer does, what check's
// table and findings say.
#include <gtest/gtest.h>

#include "dist_fixtures.h"
#include "image_cases.h"

namespace {

// Drops empty lines from the end first, so trailing newlines do not hide the message; text without
// any other line gives an empty string.
std::string last_line(const std::string &text) {
    std::vector<std::string> lines = lines_of(text);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines.empty() ? "" : lines.back();
}

class image_case_on_model : public testing::TestWithParam<image_case> {};

TEST_P(image_case_on_model, installs_as_dos_does_and_check_says_so) {
    const image_case &c = GetParam();
    temp_dir dir;
    std::string image = image_of_case(c, dir);
    make_dir(dir / "c");
    run_result model = run_sim("/", {"--dist", image, "--drive-c", dir / "c"});
    EXPECT_EQ(model.status, c.status) << model.out;
    EXPECT_EQ(last_line(model.out), c.last_line);
    std::vector<std::string> names;
    // The map yields its names in ascending order, so names is sorted when it is compared with the
    // whole listing below, where an extra file in RUV fails as well as a missing one.
    for (const auto &[name, which] : c.ruv) {
        names.push_back(name);
        EXPECT_TRUE(read_file(dir / "c/RUV/" + name) == bytes_of(which)) << name;
    }
    EXPECT_EQ(list_dir(dir / "c/RUV"), names);

    run_result check = run_ruvdist({"check", image});
    std::vector<std::string> row = table_row(check.out, "5.x and 4.x");
    // Stops the test here on a short row, because row[4] would then read past its end.
    ASSERT_EQ(row.size(), 5u) << check.out;
    EXPECT_EQ(row[4], c.status == 0 ? "installed" : c.last_line);
    EXPECT_EQ(lines_of(check.err), c.check_findings);
}

// GoogleTest evaluates this generator in InitGoogleTest, after static initialisation, so
// IMAGE_CASES from the other source file is already filled.
INSTANTIATE_TEST_SUITE_P(, image_case_on_model, testing::ValuesIn(IMAGE_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
