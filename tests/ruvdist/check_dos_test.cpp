// ruvdist check --dos: the distribution's own INSTALL.COM on each real DOS kernel under QEMU
// (MS-DOS 4.00 and FreeDOS, a column each) for every row of the version decision, beside the
// model; every difference is an error naming the kernel and the row.
#include <gtest/gtest.h>

#include "dist_fixtures.h"
#include "version_rows.h"

namespace {

// The cells after the companion: the model's result, then what each kernel's run came to.
std::vector<std::string> results_of(const std::string &out, const std::string &label) {
    std::vector<std::string> row = table_row(out, label);
    std::vector<std::string> results;
    if (row.size() != 5) return results;
    const std::string &rest = row[4];
    for (size_t at = 0; at != std::string::npos;) {
        size_t gap = rest.find("  ", at);
        results.push_back(rest.substr(at, gap == std::string::npos ? gap : gap - at));
        at = gap == std::string::npos ? gap : rest.find_first_not_of(' ', gap);
    }
    return results;
}

// Every row: each kernel's column says what the model's says.
void expect_kernels_as_model(const std::string &out, size_t kernels) {
    for (const version_row &version : version_rows()) {
        std::vector<std::string> results = results_of(out, version.label);
        ASSERT_EQ(results.size(), 1 + kernels) << out;
        for (size_t k = 1; k < results.size(); k++)
            EXPECT_EQ(results[0], results[k]) << version.label << ", column " << k << "\n" << out;
    }
}

// The sample floppy as it ships (also under a name as DOS tools write them), with and without a
// customer's CONFIG.SYS, and the sample folder (run from the image that ruvdist floppy writes of
// it): DOS does what the model does, on both kernels.
TEST(check_dos, the_sample_distribution_agrees_on_every_row_and_kernel) {
    temp_dir dir;
    write_file(dir / "CONFIG.SYS", "FILES=30\r\nBUFFERS=15\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
                                   "DEVICE=C:\\RUV\\QZ5M080B.SYS\r\nrem share.exe\r\n");
    sample_dist(dir / "dist");
    copy_file(build_dir() + "/ruvdisk.img", dir / "DISK1.IMG");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"check", "--dos", build_dir() + "/ruvdisk.img"},
          {"check", "--dos", dir / "DISK1.IMG", "--config", dir / "CONFIG.SYS"},
          {"check", "--dos", dir / "dist"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("on the PC model and on MS-DOS 4.00 and FreeDOS\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(results_of(r.out, "DOS version"),
                  (std::vector<std::string>{"result", "on MS-DOS 4.00", "on FreeDOS"}))
            << r.out;
        expect_kernels_as_model(r.out, 2);
        EXPECT_EQ(results_of(r.out, "5.x and 4.x")[0], "installed") << r.out;
    }
}

// Without one of the boot floppies, the other kernel's column alone.
TEST(check_dos, with_one_kernel_runs_on_that_one) {
    run_result r = run_program({"env", "RUV_FREEDOS_FLOPPY=/nonexistent/freedos.img",
                                RUVDIST_PROGRAM, "check", "--dos", build_dir() + "/ruvdisk.img"},
                               "/");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("on the PC model and on MS-DOS 4.00\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FreeDOS"), std::string::npos) << r.out;
    expect_kernels_as_model(r.out, 1);
}

// The test build shipped as INSTALL.COM (a floppy made with mtools, since ruvdist floppy refuses
// it): on DOS it leaves its screen dump on drive C, which the model's installer never does.
TEST(check_dos, names_the_screen_dump_of_the_test_build_on_each_kernel) {
    temp_dir dir;
    sample_dist(dir / "dist");
    copy_file(build_dir() + "/INSTDUMP.COM", dir / "dist/INSTALL.COM");
    mtools_image(dir / "dump.img", dir / "dist",
                 {"INSTALL.COM", "QZ2O120A.SYS", "QZ5M120A.SYS", "QZ6D120A.SYS", "RUVIN120.COM",
                  "RUVLOGO.BMP"});
    run_result r = run_ruvdist({"check", "--dos", dir / "dump.img"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> errors = lines_of(r.err);
    ASSERT_EQ(errors.size(), 3u) << r.err;
    EXPECT_EQ(errors[0].rfind("error: INSTALL.COM: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "error: 5.x and 4.x, DR DOS 3.31, 3.x, 2.x (OS/2), 6.0 and later: on "
                         "MS-DOS 4.00 the run left C:\\SCREEN.DMP, the model none");
    EXPECT_EQ(errors[2], "error: 5.x and 4.x, DR DOS 3.31, 3.x, 2.x (OS/2), 6.0 and later: on "
                         "FreeDOS the run left C:\\SCREEN.DMP, the model none");
}

} // namespace
