// ruvdist check --dos: the distribution's own INSTALL.COM on FreeDOS under QEMU for every row of
// the version decision, beside the model; every difference is an error naming the row.
#include <gtest/gtest.h>

#include "dist_fixtures.h"
#include "version_rows.h"

namespace {

// The table's cells of a row: the model's result and what DOS did.
void expect_dos_as_model(const std::string &out) {
    for (const version_row &version : version_rows()) {
        const std::string &label = version.label;
        std::vector<std::string> row = table_row(out, label);
        ASSERT_EQ(row.size(), 5u) << out;
        size_t gap = row[4].find("  ");
        ASSERT_NE(gap, std::string::npos) << row[4];
        std::string model = row[4].substr(0, gap);
        std::string dos = row[4].substr(row[4].find_first_not_of(' ', gap));
        EXPECT_EQ(model, dos) << label;
    }
}

// The sample floppy as it ships, with and without a customer's CONFIG.SYS, and the sample folder
// (run from the image that ruvdist floppy writes of it): DOS does what the model does.
TEST(check_dos, the_sample_distribution_agrees_on_every_row) {
    temp_dir dir;
    write_file(dir / "CONFIG.SYS", "FILES=30\r\nBUFFERS=15\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
                                   "DEVICE=C:\\RUV\\QZ5M080B.SYS\r\nrem share.exe\r\n");
    sample_dist(dir / "dist");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"check", "--dos", build_dir() + "/ruvdisk.img"},
          {"check", "--dos", build_dir() + "/ruvdisk.img", "--config", dir / "CONFIG.SYS"},
          {"check", "--dos", dir / "dist"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("on the PC model and on FreeDOS\n"), std::string::npos) << r.out;
        expect_dos_as_model(r.out);
        EXPECT_EQ(table_row(r.out, "5.x and 4.x")[4].rfind("installed  ", 0), 0u) << r.out;
    }
}

// The test build shipped as INSTALL.COM (a floppy made with mtools, since ruvdist floppy refuses
// it): on DOS it leaves its screen dump on drive C, which the model's installer never does.
TEST(check_dos, names_the_screen_dump_of_the_test_build) {
    temp_dir dir;
    sample_dist(dir / "dist");
    copy_file(build_dir() + "/INSTDUMP.COM", dir / "dist/INSTALL.COM");
    mtools_image(dir / "dump.img", dir / "dist",
                 {"INSTALL.COM", "QZ2O120A.SYS", "QZ5M120A.SYS", "QZ6D120A.SYS", "RUVIN120.COM",
                  "RUVLOGO.BMP"});
    run_result r = run_ruvdist({"check", "--dos", dir / "dump.img"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> errors = lines_of(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_EQ(errors[0].rfind("error: INSTALL.COM: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "error: 5.x and 4.x, DR DOS 3.31, 3.x, 2.x (OS/2), 6.0 and later: on DOS "
                         "the run left C:\\SCREEN.DMP, the model none");
}

} // namespace
