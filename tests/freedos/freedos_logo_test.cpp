// FreeDOS under QEMU against the PC model: the DOS test build's screen dump, here on QEMU's VGA
// with mode 12h set by its VGA BIOS, must be the model's screen (see dump_comparison.h). QEMU's VGA
// BIOS loads the DAC as a real VGA's does for the 16-colour modes, the 64 EGA colours and zeros
// above, and so does the model.
#include <gtest/gtest.h>

#include "dump_comparison.h"

namespace {

struct freedos_case {
    const char *name;
    std::string (*logo)();
};

void PrintTo(const freedos_case &c, std::ostream *out) {
    *out << c.name;
}

run_result run_dump_on_freedos(const std::string &dist, const std::string &drive_c) {
    return run_freedos(dist, drive_c, "5.0", {"--program", "INSTDUMP.COM"});
}

class logo_dump : public testing::TestWithParam<freedos_case> {};

TEST_P(logo_dump, matches_the_model) {
    expect_dump_matches_model(GetParam().logo(), run_dump_on_freedos, "FreeDOS");
}

INSTANTIATE_TEST_SUITE_P(, logo_dump,
                         testing::Values(freedos_case{"sample_distribution", sample_logo},
                                         freedos_case{"odd_width_short_file", odd_width_logo}),
                         [](const testing::TestParamInfo<freedos_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
