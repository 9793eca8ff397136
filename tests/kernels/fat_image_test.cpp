// The scripts of DOS calls of tests/platform/fat_image_cases.h on each real kernel (FATCALLS.COM),
// on the same disks as on the model: each kernel gives and writes what its column says, and
// MS-DOS 4.00, the model's reference, what the model gives and writes, call by call.
#include <gtest/gtest.h>

#include <map>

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

namespace {

struct install_row {
    const char *name;
    disk start;
};

inline void PrintTo(const install_row &r, std::ostream *out) {
    *out << r.name;
}

// INSTALL.COM from the sample floppy on MS-DOS 4.00 and install-sim, on the same image (a plain
// one, and one with an entry whose chain is free, where the run hands out its clusters): the same
// output and status, the same sectors written in the same order (the root directory's alike but
// for time stamps), and the same drive C afterwards.
class installer_on_image_on_kernel : public testing::TestWithParam<install_row> {};

TEST_P(installer_on_image_on_kernel, writes_as_the_model_does) {
    const install_row &row = GetParam();
    temp_dir dir;
    make_disk(dir / "c.img", row.start);
    copy_file(dir / "c.img", dir / "base.img");
    copy_file(dir / "c.img", dir / "model.img");
    std::string floppy = build_dir() + "/ruvdisk.img";
    run_result dos =
        run_dos_on_image(dos_kernel::msdos, floppy, dir / "c.img", dir / "dos.log", "4.0");
    run_result model = run_sim_on_image(build_dir() + "/dist", dir / "model.img", dir / "model.log",
                                        {"--dos-version", "4.0"});
    EXPECT_EQ(model.status, dos.status);
    EXPECT_EQ(model.out, dos.out);
    std::vector<sector_write> dos_writes, model_writes;
    ASSERT_EQ("", read_write_log(read_file(dir / "dos.log"), dos_writes));
    ASSERT_EQ("", read_write_log(read_file(dir / "model.log"), model_writes));
    ASSERT_EQ(model_writes.size(), dos_writes.size()) << "writes, the model's then MS-DOS's";
    c_image base(dir / "base.img");
    uint64_t root = base.volume_sector() + base.g().root_start / 512,
             data = base.volume_sector() + base.g().data_start / 512;
    for (size_t i = 0; i < dos_writes.size(); i++) {
        ASSERT_EQ(model_writes[i].sector, dos_writes[i].sector) << "write " << i + 1;
        if (dos_writes[i].sector < root || dos_writes[i].sector >= data) continue;
        std::string a = model_writes[i].data, b = dos_writes[i].data;
        for (size_t slot = 0; slot < a.size(); slot += DIR_ENTRY_SIZE)
            for (size_t at = 22; at < 26; at++) // the time and date of the last write
                a[slot + at] = b[slot + at] = 0;
        EXPECT_EQ(a, b) << "write " << i + 1 << ", of the root directory";
    }
    c_image on_model(dir / "model.img"), on_dos(dir / "c.img");
    EXPECT_EQ(on_model.files(), on_dos.files());
    EXPECT_EQ(on_model.problems(), on_dos.problems());
}

INSTANTIATE_TEST_SUITE_P(, installer_on_image_on_kernel,
                         testing::Values(install_row{"plain", disk::plain},
                                         install_row{"dangling", disk::dangling}),
                         [](const testing::TestParamInfo<install_row> &info) {
                             return "msdos_" + std::string(info.param.name);
                         });

} // namespace
