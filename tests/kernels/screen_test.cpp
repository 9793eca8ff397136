// What a user sees: the text screen of each real DOS kernel as it stands when INSTALL.COM has
// ended (tools/dos-run --screen), its output going to the screen, not into a file.
#include <gtest/gtest.h>

#include <sstream>

#include "harness.h"
#include "installer_texts.h"

namespace {

using namespace installer_texts;

// Standard output as the screen shows it from its top row: a line for each CR LF, tabs taken to
// the next column of eight, blanks at the ends cut off, 25 rows.
std::string as_on_screen(const std::string &out) {
    std::ostringstream screen;
    int rows = 0;
    std::string line;
    for (char c : out) {
        if (c == '\r') continue;
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            screen << line << "\n";
            line.clear();
            rows++;
        } else if (c == '\t') {
            line += std::string(8 - line.size() % 8, ' ');
        } else {
            line += c;
        }
    }
    for (; rows < 25; rows++)
        screen << "\n";
    return screen.str();
}

class screen_after_the_logo : public testing::TestWithParam<dos_kernel> {};

// A distribution with the logo and no driver of the family: the logo is shown, the search fails,
// and the not-found line (with the lines logged before it) stays on the screen once graphics mode
// is left.
TEST_P(screen_after_the_logo, shows_the_line_of_a_failed_driver_search) {
    temp_dir dir;
    make_dir(dir / "dist");
    make_dir(dir / "c");
    for (const char *name : {"INSTALL.COM", "RUVLOGO.BMP", "RUVIN120.COM"})
        copy_file(build_dir() + "/dist/" + name, dir / "dist/" + name);
    run_result dos =
        run_dos(GetParam(), dir / "dist", dir / "c", "5.0", {"--screen", dir / "screen"});
    EXPECT_EQ(dos.status, 1);
    EXPECT_EQ(read_file(dir / "screen"), as_on_screen(not_found("qz5m????.sys", MSDOS_5)));
}

INSTANTIATE_TEST_SUITE_P(, screen_after_the_logo, testing::ValuesIn(dos_kernels()),
                         [](const auto &info) { return kernel_name(info.param); });

} // namespace
