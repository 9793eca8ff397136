/*
 * Supplies the table of crafted-image cases and builds the floppy image for any one of them. A
 * case pairs the files and renames that make its image with the results expected from the
 * installer and from the checker. image_of_case fills a host folder, packs it into an image and
 * only then renames entries inside it. bytes_of gives the extra driver its contents there and
 * serves the model test's comparison too, so both sides use the same bytes.
 */
#include "image_cases.h"

#include <ostream>

#include "dist_fixtures.h"

namespace {

// QZ5M120X.SYS must stay ahead of QZ5M120A.SYS: with the two swapped, the sample would come first
// under the shared name and the case's expected "other" bytes would no longer fit.
const std::vector<std::string> WITH_OTHER = {"INSTALL.COM",  "QZ5M120X.SYS", "QZ5M120A.SYS",
                                             "QZ6D120A.SYS", "QZ2O120A.SYS", "RUVIN120.COM",
                                             "RUVLOGO.BMP"};
const std::vector<std::string> SAMPLE = {"INSTALL.COM",  "QZ5M120A.SYS", "QZ6D120A.SYS",
                                         "QZ2O120A.SYS", "RUVIN120.COM", "RUVLOGO.BMP"};

// Begins with a colon because each case puts "error: " and the file's name in front of it.
const std::string BLANK_FINDING =
    ": a blank inside its name: MS-DOS 4.00 and FreeDOS find and open such a file as it "
    "stands, and so does the PC model, but DOSBox finds it and cannot open it, and DOS commands "
    "cannot name it";

// The blank stands in the capacity's place of the name.
const std::string CAPACITY_12 = "warning: QZ5M 12A.SYS: capacity ' 12' is not three digits; the "
                                "installer shows it as it stands (\"Ruv Capacity:  12 MB\")";

} // namespace

void PrintTo(const image_case &c, std::ostream *out) {
    *out << c.name;
}

// clang-format off
const std::vector<image_case> IMAGE_CASES = {
    // The other driver comes first under the sample's name: DOS takes it, not the sample.
    {"two_entries_of_one_name", WITH_OTHER, {{"QZ5M120XSYS", "QZ5M120ASYS"}},
     0, "Ruv Installation Completed !",
     {{"QZ5M120A.SYS", "other"}, {"RUVIN120.COM", "companion"}},
     {"warning: QZ5M120A.SYS: a second entry of this name; DOS finds and opens only the first, "
      "and so does the PC model"}},
    {"a_blank_inside_the_driver_name", SAMPLE, {{"QZ5M120ASYS", "QZ5M 12ASYS"}},
     1, "*** ERROR: Can't open infile ruvin 12.com",
     {{"QZ5M 12A.SYS", "sample"}},
     {"error: QZ5M 12A.SYS" + BLANK_FINDING,
      "error: QZ5M 12A.SYS: its companion RUVIN 12.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS",
      "error: " + row_labels({"5m"}) + ": the run ends \"*** ERROR: Can't open infile ruvin 12.com\"",
      CAPACITY_12}},
    {"blanks_inside_the_driver_and_companion_names", SAMPLE,
     {{"QZ5M120ASYS", "QZ5M 12ASYS"}, {"RUVIN120COM", "RUVIN 12COM"}},
     0, "Ruv Installation Completed !",
     {{"QZ5M 12A.SYS", "sample"}, {"RUVIN 12.COM", "companion"}},
     {"error: QZ5M 12A.SYS" + BLANK_FINDING, "error: RUVIN 12.COM" + BLANK_FINDING,
      "error: QZ6D120A.SYS: its companion RUVIN120.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS",
      "error: QZ2O120A.SYS: its companion RUVIN120.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS",
      "error: " + row_labels({"6d", "2o"}) + ": the run ends \"*** ERROR: Can't open infile "
      "ruvin120.com\"",
      CAPACITY_12}},
};
// clang-format on

std::string bytes_of(const std::string &which) {
    // Any word but "other" and "sample" falls through to the companion, so a new kind of file
    // needs its own branch here.
    if (which == "other") return driver_bytes(3000, 41);
    return read_file(build_dir() + "/dist/" +
                     (which == "sample" ? "QZ5M120A.SYS" : "RUVIN120.COM"));
}

std::string image_of_case(const image_case &c, const temp_dir &dir) {
    sample_dist(dir / "dist");
    write_file(dir / "dist/QZ5M120X.SYS", bytes_of("other"));
    std::string image = dir / "case.img";
    mtools_image(image, dir / "dist", c.order);
    // Renaming waits until the image exists, since a host folder cannot hold two files of one
    // name. For example, QZ5M120XSYS to QZ5M120ASYS leaves two QZ5M120A.SYS entries in the root.
    for (const auto &[from, to] : c.renames)
        rename_entry(image, from, to);
    return image;
}
