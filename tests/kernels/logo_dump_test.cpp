// Each real DOS kernel under QEMU against the PC model: the DOS test build's screen dump, here on
// QEMU's VGA with mode 12h set by its VGA BIOS, must be the model's screen (see
// dump_comparison.h). QEMU's VGA BIOS loads the DAC as a real VGA's does for the 16-colour modes,
// the 64 EGA colours and zeros above, and so does the model.
#include <gtest/gtest.h>

#include "dump_comparison.h"

namespace {

class logo_dump : public testing::TestWithParam<on_kernel<dump_case>> {};

TEST_P(logo_dump, matches_the_model) {
    const dos_kernel kernel = GetParam().kernel;
    const dump_case &c = GetParam().c;
    expect_dump_matches_model(
        c.logo(),
        [kernel](const std::string &dist, const std::string &drive_c) {
            return run_dos(kernel, dist, drive_c, "5.0", {"--program", "INSTDUMP.COM"});
        },
        kernel_title(kernel), c.same_as ? c.same_as() : "");
}

INSTANTIATE_TEST_SUITE_P(, logo_dump, testing::ValuesIn(on_each_kernel(dump_cases())),
                         [](const auto &info) { return kernel_case_name(info.param); });

} // namespace
