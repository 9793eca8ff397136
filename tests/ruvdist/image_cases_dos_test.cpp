// The image cases on each real DOS kernel under QEMU, the image as it stands in drive B: standard
// output, exit status and drive C equal to the PC model's, byte for byte.
#include <gtest/gtest.h>

#include "dist_fixtures.h"
#include "image_cases.h"

namespace {

class image_case_on_kernel : public testing::TestWithParam<on_kernel<image_case>> {};

TEST_P(image_case_on_kernel, equals_the_model) {
    const dos_kernel kernel = GetParam().kernel;
    const image_case &c = GetParam().c;
    temp_dir dir;
    std::string image = image_of_case(c, dir);
    make_dir(dir / "model-c");
    make_dir(dir / "dos-c");
    run_result model = run_sim("/", {"--dist", image, "--drive-c", dir / "model-c"});
    run_result dos = run_dos(kernel, image, dir / "dos-c", "5.0");
    EXPECT_EQ(dos.out, model.out);
    EXPECT_EQ(dos.status, model.status);
    EXPECT_EQ(dos.status, c.status);
    EXPECT_TRUE(read_tree(dir / "dos-c") == read_tree(dir / "model-c"))
        << kernel_title(kernel) << " left: " << testing::PrintToString(list_dir(dir / "dos-c/RUV"))
        << ", the model: " << testing::PrintToString(list_dir(dir / "model-c/RUV"));
}

INSTANTIATE_TEST_SUITE_P(, image_case_on_kernel, testing::ValuesIn(on_each_kernel(IMAGE_CASES)),
                         [](const auto &info) { return kernel_case_name(info.param); });

} // namespace
