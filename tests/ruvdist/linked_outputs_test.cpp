// Every output of the host tools given through a symbolic link: the link is kept, pointing at the
// new file, which replaces the one it named (in another folder, on another file system too), and
// nothing else is left beside either. The runners' outputs are tried in tests/kernels.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "dist_fixtures.h"
#include "small_disk.h"

namespace {

struct linked_output {
    const char *name;
    // The command that writes the output `out`; `dir` holds the sample distribution in dist/
    // and a drawing in in.png.
    std::function<std::vector<std::string>(const temp_dir &dir, const std::string &out)> argv;
    const char *begins; // the new file's first bytes
};
void PrintTo(const linked_output &c, std::ostream *out) {
    *out << c.name;
}

const linked_output LINKED_OUTPUTS[] = {
    {"floppy_image",
     [](const temp_dir &d, const std::string &out) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "floppy", "-q", d / "dist", out};
     },
     "\xEB\x3C\x90RUVDIST "},
    {"logo_bitmap",
     [](const temp_dir &d, const std::string &out) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "logo", "-q",
                                         d / "in.png",    out,    "--force"};
     },
     "BM"},
    {"logo_preview",
     [](const temp_dir &d, const std::string &out) {
         return std::vector<std::string>{RUVDIST_PROGRAM, "logo",      "-q", d / "in.png",
                                         d / "LOGO.BMP",  "--preview", out};
     },
     "\x89PNG"},
    {"install_sim_screenshot",
     [](const temp_dir &d, const std::string &out) {
         make_dir(d / "c");
         return std::vector<std::string>{sim_program(), "--dist",       d / "dist", "--drive-c",
                                         d / "c",       "--screenshot", out};
     },
     "\x89PNG"},
};

class linked_output_file : public testing::TestWithParam<linked_output> {};

// The link in the test's folder names a file of an older run in a folder of its own, on a
// small file system of its own where one can be mounted, so that a temporary file made beside
// the link instead of beside the file could not be renamed onto it.
TEST_P(linked_output_file, keeps_the_link_and_replaces_the_file_it_names) {
    const linked_output &c = GetParam();
    temp_dir dir;
    sample_dist(dir / "dist");
    convert({"-size", "64x32", "xc:#0000AA", dir / "in.png"});
    make_dir(dir / "there");
    std::string target = dir / "there/old.out", link = dir / "out";
    auto run = [&] {
        write_file(target, "the old run's bytes");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        run_result r = run_program(c.argv(dir, link), dir.path());
        write_file(dir / "status", std::to_string(r.status) + " " + r.err);
        write_file(dir / "new", read_file(target));
        write_file(dir / "beside", std::to_string(list_dir(dir / "there").size()));
    };
    try {
        on_small_disk(dir / "there", 2048, run);
    } catch (const no_small_disk &) {
        std::remove(link.c_str());
        run();
    }
    EXPECT_EQ(read_file(dir / "status"), "0 ");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string bytes = read_file(dir / "new");
    EXPECT_EQ(bytes.rfind(c.begins, 0), 0u) << bytes.substr(0, 16);
    EXPECT_EQ(read_file(dir / "beside"), "1");
    for (const std::string &name : list_dir(dir.path()))
        EXPECT_EQ(name.find(".out."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(, linked_output_file, testing::ValuesIn(LINKED_OUTPUTS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
