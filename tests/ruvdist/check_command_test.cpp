// ruvdist check on distribution folders and floppy images: the table of what the installer does
// on the PC model for each DOS version row, and the errors (status 1) and warnings (status 0),
// one line each, naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "dist_fixtures.h"
#include "tools/ruvdist/installer_rules.h"

namespace {

// The cells of the check's table for the sample distribution, row by row of the version
// decision: the family's driver for each row that has one, the not-found line for those without.
std::vector<std::vector<std::string>> sample_rows() {
    std::vector<std::vector<std::string>> rows;
    for (const dos_version_row &row : DOS_ROWS) {
        if (!dos_row_has_family(row)) {
            rows.push_back({row.label, "-", "-", "-", "Can't find the driver: qzxx????.sys !"});
            continue;
        }
        std::string driver = "QZ" + upper(row_family(row)) + "120A.SYS";
        rows.push_back({row.label, driver, "120 MB", "RUVIN120.COM", "installed"});
    }
    return rows;
}

// The table that check printed after its first line: its heading and one line for each row, in
// the rows' order, cell by cell.
void expect_sample_table(const std::string &out) {
    std::vector<std::string> lines = lines_of(out);
    std::vector<std::vector<std::string>> rows = sample_rows();
    ASSERT_EQ(lines.size(), 2 + rows.size()) << out;
    EXPECT_EQ(table_row(lines[1], "DOS version"),
              (std::vector<std::string>{"DOS version", "driver file", "capacity", "companion",
                                        "result"}));
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(table_row(lines[2 + i], rows[i][0]), rows[i]) << lines[2 + i];
}

TEST(check, the_sample_distribution_installs_under_every_dos_with_a_family) {
    temp_dir dir;
    sample_dist(dir / "dist");
    run_result r = run_ruvdist({"check", dir / "dist"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out).front(),
              dir / "dist" + ": folder, in name order, as the installer sees it on the PC model");
    expect_sample_table(r.out);
}

TEST(check, the_sample_floppy_gives_the_same_table) {
    run_result r = run_ruvdist({"check", build_dir() + "/ruvdisk.img"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out).front(), build_dir() + "/ruvdisk.img: floppy image, in its "
                                                     "directory order, as the installer sees it "
                                                     "on the PC model");
    expect_sample_table(r.out);
}

// An image is an image by its content: any name, any case, any extension.
TEST(check, takes_an_image_under_any_name) {
    temp_dir dir;
    for (const char *name : {"DISK1.IMG", "disk1", "RUV.FLP", "-image.img"}) {
        copy_file(build_dir() + "/ruvdisk.img", dir / name);
        run_result r = run_ruvdist({"check", "--", dir / name});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(lines_of(r.out).front(), dir / name + ": floppy image, in its directory order, "
                                                        "as the installer sees it on the PC "
                                                        "model");
        expect_sample_table(r.out);
    }
}

// A host path is printed as a name inside an image is: a newline in it leaves every line one.
TEST(check, prints_host_paths_escaped) {
    temp_dir dir;
    std::string odd = dir / "dist\nerror: made up";
    sample_dist(odd);
    run_result r = run_ruvdist({"check", odd});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out).front(), dir / "dist\\x0Aerror: made up: folder, in name order, as "
                                             "the installer sees it on the PC model");
    expect_sample_table(r.out);
    run_result missing = run_ruvdist({"check", dir / "no\nsuch"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "ruvdist: " + dir / "no\\x0Asuch" + ": no such folder or floppy image\n");
    make_dir(dir / "c");
    run_result sim = run_sim("/", {"--dist", dir / "no\nsuch", "--drive-c", dir / "c"});
    EXPECT_EQ(sim.status, 2);
    EXPECT_EQ(lines_of(sim.err).size(), 1u) << sim.err;
    EXPECT_EQ(sim.err.rfind("install-sim: --dist " + dir / "no\\x0Asuch: ", 0), 0u) << sim.err;
}

// --quiet: no table, only the warnings and errors; the status as without.
TEST(check, quiet_says_only_warnings_and_errors) {
    temp_dir dir;
    sample_dist(dir / "dist", {"RUVLOGO.BMP"});
    write_file(dir / "dist/README.TXT", "x");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"check", "--quiet", dir / "dist"},
          {"-q", "check", dir / "dist"}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(
            r.err,
            "warning: RUVLOGO.BMP: missing; the installer runs in text mode, without a logo\n");
    }
}

std::string json_text(const std::string &text) {
    return "\"" + text + "\"";
}

// --json: one document with its format and the tool's version, the kernels asked for, the rows
// (each kernel's run in a list), the findings and the status, in the shape the README gives;
// names in it printable as in the text.
TEST(check, json_gives_rows_runs_and_findings) {
    temp_dir dir;
    sample_dist(dir / "dist", {"RUVLOGO.BMP"});
    write_file(dir / "dist/README.TXT", "x");
    write_file(dir / "CONFIG.SYS", "FILES=30\r\nREM \"X\"\r\n");
    run_result r =
        run_ruvdist({"check", "--json", "--strict", dir / "dist", "--config", dir / "CONFIG.SYS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::string rows;
    std::string first_installed;
    for (const std::vector<std::string> &row : sample_rows()) {
        bool none = row[1] == "-";
        auto value = [&](const std::string &cell) { return none ? "null" : json_text(cell); };
        if (!none && first_installed.empty()) first_installed = row[0];
        rows += std::string(rows.empty() ? "" : ",") +
                "\n    {\"dos_version\": " + json_text(row[0]) + ", \"driver\": " + value(row[1]) +
                ", \"capacity\": " + value(row[2]) + ", \"companion\": " + value(row[3]) +
                ", \"companion_missing\": false,\n     \"runs\": [{\"kernel\": \"model\", "
                "\"status\": " +
                (none ? "1" : "0") + ", \"result\": " + json_text(row[4]) + "}]}";
    }
    std::string tool = lines_of(run_ruvdist({"--version"}).out).front();
    EXPECT_EQ(
        r.out,
        "{\n  \"format\": 1,\n  \"tool\": " + json_text(tool) +
            ",\n  \"distribution\": " + json_text(dir / "dist") +
            ",\n  \"form\": \"folder\",\n  \"kernels\": [\n    {\"kernel\": \"model\", "
            "\"title\": \"the PC model\", \"ran\": true, \"reason\": null}\n  ],\n  \"rows\": [" +
            rows +
            "\n  ],\n  \"config_sys_after\": {\"dos_version\": " + json_text(first_installed) +
            ", \"lines\": [\"install=c:\\\\dos\\\\share.exe\", \"FILES=30\", "
            "\"REM \\\"X\\\"\", \"device=c:\\\\ruv\\\\qz5m120A.sys\"]},\n  \"findings\": [\n"
            "    {\"kind\": \"warning\", \"file\": \"RUVLOGO.BMP\", \"text\": \"missing; "
            "the installer runs in text mode, without a logo\"},\n"
            "    {\"kind\": \"notice\", \"file\": \"README.TXT\", \"text\": \"the "
            "installer never opens it\"}\n  ],\n  \"status\": 1\n}\n");
}

// A distribution folder as a row makes it from the sample: files left out, files added.
struct check_row {
    const char *name;
    std::vector<std::string> leave_out;
    std::function<void(const std::string &dist)> add;
    int status;
    std::vector<std::string> messages; // standard error, line by line
};
void PrintTo(const check_row &row, std::ostream *out) {
    *out << row.name;
}

void add_driver(const std::string &dist, const std::string &name, unsigned seed,
                bool companion = true) {
    write_file(dist + "/" + name, driver_bytes(3000 + seed, seed));
    if (companion) copy_file(dist + "/RUVIN120.COM", dist + "/RUVIN" + name.substr(4, 3) + ".COM");
}

// A logo as ImageMagick writes it from a drawing of 4-bit BMP3 colours.
std::function<void(const std::string &)> imagemagick_logo(std::vector<std::string> drawing,
                                                          const std::string &format = "BMP3") {
    return [drawing, format](const std::string &dist) {
        std::vector<std::string> args = drawing;
        args.push_back(format + ":" + dist + "/RUVLOGO.BMP");
        convert(args);
    };
}

// An uncompressed 16-colour BMP of ImageMagick's: a `size` picture in `background` with two
// squares in the top left corner, in the colours given.
std::function<void(const std::string &)> two_squares(const std::string &size,
                                                     const std::string &background,
                                                     const std::string &first = "#FFFF00",
                                                     const std::string &second = "#FF0000") {
    return imagemagick_logo({"-size", size, "xc:" + background, "-fill", first, "-draw",
                             "rectangle 0,0 10,10", "-fill", second, "-draw",
                             "rectangle 20,0 30,10", "-colors", "16", "-type", "Palette",
                             "-compress", "none"});
}

const check_row ROWS[] = {
    {"no_installer",
     {"INSTALL.COM"},
     nullptr,
     1,
     {"error: INSTALL.COM: missing; the distribution has no installer"}},
    // What COMMAND.COM does with them, measured on MS-DOS 4.00 and FreeDOS.
    {"installer_hidden",
     {},
     [](const std::string &d) { chmod((d + "/INSTALL.COM").c_str(), 01755); },
     1,
     {"error: INSTALL.COM: hidden: MS-DOS 4.00 runs it, though its DIR does not list it, but "
      "FreeDOS's COMMAND.COM does not find it (\"Bad command or filename\"); clear its hidden "
      "attribute"}},
    {"installer_system",
     {},
     [](const std::string &d) { chmod((d + "/INSTALL.COM").c_str(), 03755); },
     1,
     {"error: INSTALL.COM: a system file: the COMMAND.COM of neither MS-DOS 4.00 nor FreeDOS runs "
      "it (\"Bad command or file name\"), so the distribution has no installer that DOS runs; "
      "clear its system attribute"}},
    {"driver_without_companion",
     {"QZ5M120A.SYS"},
     [](const std::string &d) { add_driver(d, "QZ5M200A.SYS", 1, false); },
     1,
     {"error: QZ5M200A.SYS: its companion RUVIN200.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS",
      "error: " + row_labels({"5m"}) +
          ": the run ends \"*** ERROR: Can't open infile ruvin200.com\""}},
    {"name_not_8_3",
     {},
     [](const std::string &d) { write_file(d + "/ruvlogo-1.bmp", "x"); },
     1,
     {"error: ruvlogo-1.bmp: not an 8.3 name (at most 8 characters, a dot, at most 3): the PC "
      "model never sees it, but DOS in a folder that DOSBox mounts, or on a floppy written by "
      "other tools, sees it as an alias such as RUVLOG~1.BMP, a name the installer never "
      "opens"}},
    // Verified under DOSBox: the alias QZ5M12~1.SYS is installed, then RUVIN12~.COM is missing.
    {"driver_name_longer_than_8_3",
     {"QZ5M120A.SYS"},
     [](const std::string &d) { copy_file(d + "/QZ6D120A.SYS", d + "/qz5m120a-new.sys"); },
     1,
     {"error: qz5m120a-new.sys: not an 8.3 name (at most 8 characters, a dot, at most 3): the PC "
      "model never sees it, but DOS in a folder that DOSBox mounts, or on a floppy written by "
      "other tools, sees it as an alias such as QZ5M12~1.SYS, which the installer can take for a "
      "driver of capacity 12~: it installs it and then fails on its companion RUVIN12~.COM",
      "warning: QZ5M????.SYS: no driver of family 5m; under " + row_labels({"5m"}) +
          " the run ends "
          "\"Can't find the driver: qz5m????.sys !\""}},
    {"blanks_inside_names",
     {"QZ5M120A.SYS"},
     [](const std::string &d) {
         copy_file(d + "/QZ6D120A.SYS", d + "/QZ5M 20A.SYS");
         copy_file(d + "/RUVIN120.COM", d + "/RUVIN 20.COM");
     },
     1,
     {"error: QZ5M 20A.SYS: a blank inside its name: MS-DOS 4.00 and FreeDOS find and open such a "
      "file as it stands, and so does the PC model, but DOSBox finds it and cannot open it, and "
      "DOS commands "
      "cannot name it",
      "error: RUVIN 20.COM: a blank inside its name: MS-DOS 4.00 and FreeDOS find and open such a "
      "file as it stands, and so does the PC model, but DOSBox finds it and cannot open it, and "
      "DOS commands "
      "cannot name it",
      "warning: QZ5M 20A.SYS: capacity ' 20' is not three digits; the installer shows it as it "
      "stands (\"Ruv Capacity:  20 MB\")"}},
    {"one_name_twice_for_dos",
     {},
     [](const std::string &d) { copy_file(d + "/QZ2O120A.SYS", d + "/qz2o120a.sys"); },
     1,
     {"error: qz2o120a.sys: a second file named QZ2O120A.SYS for DOS; DOS has one name for both"}},
    {"two_drivers_of_one_family",
     {},
     [](const std::string &d) { add_driver(d, "QZ5M200A.SYS", 2); },
     0,
     {"warning: QZ5M120A.SYS, QZ5M200A.SYS: 2 drivers of family 5m; DOS takes QZ5M120A.SYS, the "
      "first by name (ruvdist floppy keeps that order)",
      "notice: RUVIN200.COM: a companion that no driver the installer takes needs"}},
    {"family_without_driver",
     {"QZ2O120A.SYS"},
     nullptr,
     0,
     {"warning: QZ2O????.SYS: no driver of family 2o; under " + row_labels({"2o"}) +
      " the run ends \"Can't "
      "find the driver: qz2o????.sys !\""}},
    {"driver_name_too_short",
     {},
     [](const std::string &d) { write_file(d + "/QZ6D12.SYS", "x"); },
     0,
     {"warning: QZ6D12.SYS: base name shorter than 8 characters; the installer passes it over "
      "(it takes QZ, the family, three characters of capacity and one more)"}},
    // A capacity of two digits, then the one more character: the name it was meant to be.
    {"driver_capacity_of_two_digits",
     {},
     [](const std::string &d) { write_file(d + "/QZ6D80A.SYS", "x"); },
     0,
     {"warning: QZ6D80A.SYS: base name shorter than 8 characters; the installer passes it over "
      "(it takes QZ, the family, three characters of capacity and one more); did you mean "
      "QZ6D080A.SYS? The capacity is three digits, 080 for 80 MB"}},
    // The search's pattern QZ5M????.SYS matches a base of the family's four characters alone.
    {"driver_name_of_four_characters",
     {},
     [](const std::string &d) { write_file(d + "/QZ5M.SYS", "x"); },
     0,
     {"warning: QZ5M.SYS: base name shorter than 8 characters; the installer passes it over "
      "(it takes QZ, the family, three characters of capacity and one more)"}},
    {"unknown_family",
     {},
     [](const std::string &d) { add_driver(d, "QZ7X130A.SYS", 3); },
     0,
     {"warning: QZ7X130A.SYS: family 7x is none that the installer looks for (5m, 6d, 2o); no "
      "DOS version takes it; did you mean QZ5M130A.SYS, QZ6D130A.SYS or QZ2O130A.SYS?",
      "notice: RUVIN130.COM: a companion that no driver the installer takes needs"}},
    // The families nearest to the one written come first: 6d and 2o for 6o.
    {"unknown_family_near_one",
     {},
     [](const std::string &d) { write_file(d + "/QZ6O120A.SYS", "x"); },
     0,
     {"warning: QZ6O120A.SYS: family 6o is none that the installer looks for (5m, 6d, 2o); no "
      "DOS version takes it; did you mean QZ6D120A.SYS, QZ2O120A.SYS or QZ5M120A.SYS?"}},
    {"hidden_driver",
     {},
     [](const std::string &d) {
         add_driver(d, "QZ5M200A.SYS", 4);
         chmod((d + "/QZ5M200A.SYS").c_str(), 01644);
     },
     0,
     {"warning: QZ5M200A.SYS: hidden; the installer's search does not see it",
      "notice: RUVIN200.COM: a companion that no driver the installer takes needs"}},
    {"no_logo",
     {"RUVLOGO.BMP"},
     nullptr,
     0,
     {"warning: RUVLOGO.BMP: missing; the installer runs in text mode, without a logo"}},
    {"logo_of_24_bits",
     {"RUVLOGO.BMP"},
     imagemagick_logo({"-size", "64x32", "xc:#0000FF", "-type", "TrueColor"}),
     1,
     {"error: RUVLOGO.BMP: 24 bits a pixel (not 4), pixel data at offset 54 (not 118): the "
      "installer reads 4-bit pixels right after a 118-byte header (ruvdist logo makes such a "
      "file)"}},
    {"logo_short_of_data",
     {"RUVLOGO.BMP"},
     [](const std::string &d) {
         two_squares("64x32", "#0000FF")(d);
         write_file(d + "/RUVLOGO.BMP", read_file(d + "/RUVLOGO.BMP").substr(0, 118 + 1000));
     },
     1,
     {"error: RUVLOGO.BMP: 1000 bytes of pixel data, but the installer reads 1024 for 64x32"}},
    {"logo_one_byte_short",
     {"RUVLOGO.BMP"},
     [](const std::string &d) {
         two_squares("64x32", "#0000FF")(d);
         write_file(d + "/RUVLOGO.BMP", read_file(d + "/RUVLOGO.BMP").substr(0, 118 + 1023));
     },
     1,
     {"error: RUVLOGO.BMP: 1023 bytes of pixel data, but the installer reads 1024 for 64x32"}},
    {"logo_to_its_last_byte",
     {"RUVLOGO.BMP"},
     [](const std::string &d) {
         two_squares("64x32", "#0000FF")(d);
         write_file(d + "/RUVLOGO.BMP", read_file(d + "/RUVLOGO.BMP").substr(0, 118 + 1024));
     },
     0,
     {}},
    {"logo_shorter_than_its_header",
     {"RUVLOGO.BMP"},
     [](const std::string &d) {
         write_file(d + "/RUVLOGO.BMP",
                    read_file(build_dir() + "/dist/RUVLOGO.BMP").substr(0, 117));
     },
     1,
     {"error: RUVLOGO.BMP: 117 bytes, shorter than the 118-byte header; the installer shows no "
      "logo"}},
    {"logo_width_shears",
     {"RUVLOGO.BMP"},
     two_squares("301x20", "#0000FF"),
     0,
     {"warning: RUVLOGO.BMP: width 301: the installer reads the rows without the standard "
      "padding, so it or other programs show them shifted (use a width that is a multiple of "
      "8)"}},
    // The standard layout pads rows to 4 bytes: a width that leaves 6 by 8 shears, 7 does not
    // (the installer draws its fill nibble as one more column).
    {"logo_width_6_past_a_multiple_of_8_shears",
     {"RUVLOGO.BMP"},
     two_squares("302x20", "#0000FF"),
     0,
     {"warning: RUVLOGO.BMP: width 302: the installer reads the rows without the standard "
      "padding, so it or other programs show them shifted (use a width that is a multiple of "
      "8)"}},
    {"logo_width_7_past_a_multiple_of_8_does_not",
     {"RUVLOGO.BMP"},
     two_squares("303x20", "#0000FF"),
     0,
     {}},
    // A byte within 8 of what the screen shows counts as shown as meant: 08h does, 09h not.
    {"logo_palette_bytes_8_and_9_off",
     {"RUVLOGO.BMP"},
     two_squares("64x32", "#0000FF", "#080808", "#090000"),
     0,
     {"warning: RUVLOGO.BMP: palette entry 0, bytes 09 00 00, shows on the screen as 00 00 00"}},
    {"logo_colours_change",
     {"RUVLOGO.BMP"},
     two_squares("64x32", "#0000AA", "#FFFFFF", "#F8F8F8"),
     0,
     {"warning: RUVLOGO.BMP: palette entry 0, bytes 00 00 AA, shows on the screen as 00 00 55",
      "warning: RUVLOGO.BMP: palette entry 1, bytes F8 F8 F8, shows on the screen as AA AA AA"}},
    {"logo_larger_than_the_screen",
     {"RUVLOGO.BMP"},
     two_squares("640x480", "#0000FF"),
     0,
     {"warning: RUVLOGO.BMP: 640x480 is larger than the screen shows (640x479); the rest is cut "
      "off"}},
    {"files_the_installer_never_uses",
     {},
     [](const std::string &d) {
         write_file(d + "/README.TXT", "Read me\r\n");
         copy_file(d + "/RUVIN120.COM", d + "/RUVIN240.COM");
     },
     0,
     {"notice: README.TXT: the installer never opens it",
      "notice: RUVIN240.COM: a companion that no driver the installer takes needs"}},
    {"logo_under_another_name",
     {"RUVLOGO.BMP"},
     [](const std::string &d) { copy_file(build_dir() + "/dist/RUVLOGO.BMP", d + "/LOGO.BMP"); },
     0,
     {"warning: RUVLOGO.BMP: missing; the installer runs in text mode, without a logo; did you "
      "mean LOGO.BMP? The installer opens only RUVLOGO.BMP",
      "notice: LOGO.BMP: the installer never opens it: it shows only RUVLOGO.BMP, which is "
      "missing"}},
    {"logo_as_a_png",
     {"RUVLOGO.BMP"},
     [](const std::string &d) {
         convert({"-size", "8x8", "xc:#0000AA", d + "/RUVLOGO.PNG"});
     },
     0,
     {"warning: RUVLOGO.BMP: missing; the installer runs in text mode, without a logo; did you "
      "mean RUVLOGO.PNG? The installer opens only RUVLOGO.BMP, which ruvdist logo makes of a PNG",
      "notice: RUVLOGO.PNG: the installer never opens it"}},
    {"companion_one_digit_short",
     {"QZ5M120A.SYS"},
     [](const std::string &d) {
         add_driver(d, "QZ5M080A.SYS", 12, false);
         copy_file(d + "/RUVIN120.COM", d + "/RUVIN80.COM");
     },
     1,
     {"error: QZ5M080A.SYS: its companion RUVIN080.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS; did you mean RUVIN80.COM?",
      "error: " + row_labels({"5m"}) +
          ": the run ends \"*** ERROR: Can't open infile ruvin080.com\"",
      "notice: RUVIN80.COM: the installer never opens it"}},
    // Two characters off is near (RUVIN12.CO), three are not (RUVIN1.CO, first by name).
    {"companion_two_characters_off",
     {"RUVIN120.COM"},
     [](const std::string &d) {
         copy_file(build_dir() + "/dist/RUVIN120.COM", d + "/RUVIN12.CO");
         copy_file(build_dir() + "/dist/RUVIN120.COM", d + "/RUVIN1.CO");
     },
     1,
     {"error: QZ2O120A.SYS: its companion RUVIN120.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS; did you mean RUVIN12.CO?",
      "error: QZ5M120A.SYS: its companion RUVIN120.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS; did you mean RUVIN12.CO?",
      "error: QZ6D120A.SYS: its companion RUVIN120.COM is missing; the installer would stop "
      "after rewriting CONFIG.SYS; did you mean RUVIN12.CO?",
      "error: " + row_labels({"5m", "6d", "2o"}) +
          ": the run ends \"*** ERROR: Can't open infile ruvin120.com\"",
      "notice: RUVIN1.CO: the installer never opens it",
      "notice: RUVIN12.CO: the installer never opens it"}},
    {"capacities_that_are_not_three_digits",
     {"QZ6D120A.SYS", "QZ2O120A.SYS"},
     [](const std::string &d) {
         add_driver(d, "QZ6D80AX.SYS", 7);
         add_driver(d, "QZ2O-12X.SYS", 8);
     },
     0,
     {"warning: QZ2O-12X.SYS: capacity '-12' is not three digits; the installer shows it as it "
      "stands (\"Ruv Capacity: -12 MB\")",
      "warning: QZ6D80AX.SYS: capacity '80A' is not three digits; the installer shows it as it "
      "stands (\"Ruv Capacity: 80A MB\")"}},
};

class check_findings : public testing::TestWithParam<check_row> {};

TEST_P(check_findings, are_one_line_each_with_the_status) {
    const check_row &row = GetParam();
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist, row.leave_out);
    if (row.add) row.add(dist);
    run_result r = run_ruvdist({"check", dist});
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(lines_of(r.err), row.messages);
    EXPECT_EQ(table_row(r.out, "DOS version").size(), 5u) << r.out;
}

INSTANTIATE_TEST_SUITE_P(, check_findings, testing::ValuesIn(ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

// A driver the installer passes over, and no other: every DOS version's run ends without a driver.
// That is an error of check's, and floppy writes no such floppy unless --force.
TEST(check, a_distribution_that_installs_nowhere_is_an_error) {
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist, {"QZ5M120A.SYS", "QZ6D120A.SYS", "QZ2O120A.SYS", "RUVIN120.COM"});
    write_file(dist + "/QZ5M80A.SYS", driver_bytes(3000, 1));
    copy_file(build_dir() + "/dist/RUVIN120.COM", dist + "/RUVIN080.COM");
    std::string nowhere = "error: " + dist +
                          ": no DOS version installs from it: the installer takes none of its "
                          "files for a driver, so every run ends \"Can't find the driver: "
                          "qz5m????.sys !\" or the like";
    std::vector<std::string> lines = {
        nowhere,
        "warning: QZ5M80A.SYS: base name shorter than 8 characters; the installer passes it over "
        "(it takes QZ, the family, three characters of capacity and one more); did you mean "
        "QZ5M080A.SYS? The capacity is three digits, 080 for 80 MB"};
    for (std::string family : {"5m", "6d", "2o"})
        lines.push_back("warning: QZ" + upper(family) + "????.SYS: no driver of family " + family +
                        "; under " + row_labels({family}) +
                        " the run ends \"Can't find the driver: qz" + family + "????.sys !\"");
    lines.push_back("notice: RUVIN080.COM: a companion that no driver the installer takes needs");
    run_result check = run_ruvdist({"check", dist});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(lines_of(check.err), lines);
    for (const dos_version_row &row : DOS_ROWS)
        EXPECT_EQ(table_row(check.out, row.label)[1], "-") << row.label;

    run_result floppy = run_ruvdist({"floppy", dist, dir / "out.img"});
    EXPECT_EQ(floppy.status, 1);
    EXPECT_EQ(lines_of(floppy.err).back(), "ruvdist: " + dir / "out.img" +
                                               " not written: no DOS version installs from it "
                                               "(--force writes it all the same)");
    EXPECT_FALSE(file_exists(dir / "out.img"));
    // --force writes it; --strict still refuses its warnings.
    run_result strict = run_ruvdist({"floppy", "--force", "--strict", dist, dir / "out.img"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(lines_of(strict.err).back(), "ruvdist: " + dir / "out.img" +
                                               " not written: the distribution has warnings "
                                               "(--strict)");
    EXPECT_FALSE(file_exists(dir / "out.img"));
    run_result forced = run_ruvdist({"floppy", dist, dir / "out.img", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(lines_of(forced.err), lines);
    run_result image = run_ruvdist({"check", "--quiet", dir / "out.img"});
    EXPECT_EQ(image.status, 1);
    EXPECT_EQ(lines_of(image.err).front(),
              "error: " + dir / "out.img" + nowhere.substr(nowhere.find(": no DOS")));
}

// floppy --strict refuses warnings as check --strict does; notices never count.
TEST(floppy, strict_refuses_warnings_as_check_does) {
    temp_dir dir;
    sample_dist(dir / "dist", {"RUVLOGO.BMP"});
    write_file(dir / "dist/README.TXT", "x");
    run_result strict = run_ruvdist({"floppy", "--strict", dir / "dist", dir / "out.img"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(lines_of(strict.err).back(),
              "ruvdist: " + dir / "out.img" +
                  " not written: the distribution has warnings (--strict)");
    EXPECT_FALSE(file_exists(dir / "out.img"));
    write_file(dir / "dist/RUVLOGO.BMP", read_file(build_dir() + "/dist/RUVLOGO.BMP"));
    run_result notices = run_ruvdist({"floppy", "--strict", dir / "dist", dir / "out.img"});
    EXPECT_EQ(notices.status, 0) << notices.err;
    EXPECT_EQ(notices.err, "notice: README.TXT: the installer never opens it\n");
}

TEST(check, a_missing_companion_shows_in_the_row_of_the_run) {
    temp_dir dir;
    sample_dist(dir / "dist", {"QZ6D120A.SYS"});
    add_driver(dir / "dist", "QZ6D300X.SYS", 5, false);
    run_result r = run_ruvdist({"check", dir / "dist"});
    std::vector<std::string> row = table_row(r.out, "DR DOS 3.31");
    ASSERT_EQ(row.size(), 5u) << r.out;
    EXPECT_EQ(row[1], "QZ6D300X.SYS");
    EXPECT_EQ(row[2], "300 MB");
    EXPECT_EQ(row[3], "RUVIN300.COM (missing)");
    EXPECT_EQ(row[4].rfind("*** ERROR: ", 0), 0u) << row[4];
    EXPECT_EQ(table_row(r.out, "5.x and 4.x")[4], "installed");
}

// The same files as a folder (name order) and as an image whose directory has the 200 MB
// driver before the 120 MB one.
TEST(check, follows_the_directory_order_of_an_image) {
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist);
    add_driver(dist, "QZ5M200A.SYS", 6);
    mtools_image(dir / "order.img", dist,
                 {"INSTALL.COM", "QZ5M200A.SYS", "QZ6D120A.SYS", "QZ2O120A.SYS", "QZ5M120A.SYS",
                  "RUVIN120.COM", "RUVIN200.COM", "RUVLOGO.BMP"});
    run_result image = run_ruvdist({"check", dir / "order.img"});
    EXPECT_EQ(image.status, 0);
    for (const char *label : {"5.x and 4.x", "3.x"}) {
        std::vector<std::string> row = table_row(image.out, label);
        ASSERT_EQ(row.size(), 5u) << image.out;
        EXPECT_EQ(row[1], "QZ5M200A.SYS");
        EXPECT_EQ(row[2], "200 MB");
        EXPECT_EQ(row[3], "RUVIN200.COM");
        EXPECT_EQ(row[4], "installed");
    }
    EXPECT_EQ(lines_of(image.err),
              std::vector<std::string>{"warning: QZ5M200A.SYS, QZ5M120A.SYS: 2 drivers of family "
                                       "5m; DOS takes QZ5M200A.SYS, the first in the image's "
                                       "directory order"});
    run_result folder = run_ruvdist({"check", dist});
    EXPECT_EQ(table_row(folder.out, "5.x and 4.x")[1], "QZ5M120A.SYS");
}

TEST(check, a_name_that_was_cut_short_on_an_image_is_an_error) {
    temp_dir dir;
    std::string dist = dir / "dist";
    sample_dist(dist);
    copy_file(dist + "/RUVLOGO.BMP", dist + "/ruvlogo-1.bmp");
    mtools_image(dir / "cut.img", dist,
                 {"INSTALL.COM", "QZ5M120A.SYS", "QZ6D120A.SYS", "QZ2O120A.SYS", "RUVIN120.COM",
                  "ruvlogo-1.bmp"});
    run_result r = run_ruvdist({"check", dir / "cut.img"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err),
              (std::vector<std::string>{
                  "error: RUVLOG~1.BMP: copied as 'ruvlogo-1.bmp', not an 8.3 name; DOS sees only "
                  "RUVLOG~1.BMP, a name the installer never opens",
                  "warning: RUVLOGO.BMP: missing; the installer runs in text mode, without a "
                  "logo; did you mean RUVLOG~1.BMP? The installer opens only RUVLOGO.BMP",
                  "notice: RUVLOG~1.BMP: the installer never opens it: it shows only RUVLOGO.BMP, "
                  "which is missing"}));
}

TEST(check, what_is_not_a_distribution_is_refused_with_status_2) {
    temp_dir dir;
    write_file(dir / "notes.img", std::string(2000, 'x'));
    for (std::vector<std::string> args : {std::vector<std::string>{"check"},
                                          {"check", dir / "missing"},
                                          {"check", dir / "notes.img"},
                                          {"check", dir.path(), dir.path()}}) {
        run_result r = run_ruvdist(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The INSTALL.COM that a distribution ships must be the one this check models: the installer
// built from these sources. Anything else is named, and floppy refuses it too.
struct installer_case {
    const char *name;
    std::function<std::string()> bytes;
    std::string what; // the error line's text after "INSTALL.COM: "
};
void PrintTo(const installer_case &c, std::ostream *out) {
    *out << c.name;
}

std::string built(const std::string &program) {
    return read_file(build_dir() + "/" + program);
}
std::string installer_size() {
    return std::to_string(built("INSTALL.COM").size());
}

const installer_case OTHER_INSTALLERS[] = {
    {"one_byte", [] { return std::string("\xC3"); },
     "1 byte: not the installer this tool models (INSTALL.COM, " + installer_size() +
         " bytes); another version, or another program"},
    {"cut_in_half",
     [] {
         std::string b = built("INSTALL.COM");
         return b.substr(0, b.size() / 2);
     },
     std::to_string(built("INSTALL.COM").size() / 2) +
         " bytes: the installer cut short (the installer this tool models has " + installer_size() +
         " bytes)"},
    {"the_test_build", [] { return built("INSTDUMP.COM"); },
     std::to_string(built("INSTDUMP.COM").size()) +
         " bytes: the test build INSTDUMP.COM, which leaves C:\\SCREEN.DMP on drive C, not the "
         "installer this tool models (INSTALL.COM, " +
         installer_size() + " bytes)"},
};

class other_installer : public testing::TestWithParam<installer_case> {};

TEST_P(other_installer, is_refused_by_check_and_floppy_and_named_by_install_sim) {
    temp_dir dir;
    sample_dist(dir / "dist");
    write_file(dir / "dist/INSTALL.COM", GetParam().bytes());
    std::string line = "error: INSTALL.COM: " + GetParam().what;

    run_result check = run_ruvdist({"check", dir / "dist"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(lines_of(check.err), std::vector<std::string>{line});

    run_result floppy = run_ruvdist({"floppy", dir / "dist", dir / "out.img"});
    EXPECT_EQ(floppy.status, 1);
    EXPECT_EQ(lines_of(floppy.err).front(), line);
    EXPECT_FALSE(file_exists(dir / "out.img"));

    make_dir(dir / "c");
    run_result sim = run_sim("/", {"--dist", dir / "dist", "--drive-c", dir / "c"});
    EXPECT_EQ(sim.status, 0);
    EXPECT_EQ(sim.err, "install-sim: INSTALL.COM: " + GetParam().what +
                           "; this preview runs install-sim's own installer\n");
}

INSTANTIATE_TEST_SUITE_P(, other_installer, testing::ValuesIn(OTHER_INSTALLERS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(check, strict_refuses_warnings_but_not_notices) {
    temp_dir dir;
    sample_dist(dir / "dist", {"RUVLOGO.BMP"});
    EXPECT_EQ(run_ruvdist({"check", dir / "dist"}).status, 0);
    EXPECT_EQ(run_ruvdist({"check", "--strict", dir / "dist"}).status, 1);
    sample_dist(dir / "notes");
    write_file(dir / "notes/README.TXT", "x");
    run_result r = run_ruvdist({"check", dir / "notes", "--strict"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{"notice: README.TXT: the installer never opens it"});
}

// A customer's CONFIG.SYS on every scratch drive C: the table follows the installer's own
// device line, and what the first installing run made of the file is shown.
TEST(check, config_puts_a_customers_config_sys_on_drive_c) {
    temp_dir dir;
    write_file(dir / "CONFIG.SYS", "FILES=30\r\nDEVICE=C:\\RUV\\MOUSE.SYS\r\n"
                                   "DEVICE=C:\\RUV\\QZ5M080B.SYS /V\r\n");
    run_result r =
        run_ruvdist({"check", build_dir() + "/ruvdisk.img", "--config", dir / "CONFIG.SYS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(table_row(r.out, "5.x and 4.x")[1], "QZ5M120A.SYS");
    std::string after = r.out.substr(r.out.find("CONFIG.SYS after"));
    EXPECT_EQ(after, "CONFIG.SYS after the run of 5.x and 4.x:\n"
                     "    install=c:\\dos\\share.exe\n"
                     "    FILES=30\n"
                     "    DEVICE=C:\\RUV\\MOUSE.SYS\n"
                     "    device=c:\\ruv\\qz5m120A.sys\n");
    for (const std::string &bad : {dir / "missing.sys", dir.path()}) {
        run_result refused = run_ruvdist({"check", build_dir() + "/ruvdisk.img", "--config", bad});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_EQ(lines_of(refused.err).size(), 1u) << refused.err;
    }
}

// Without QEMU or the boot floppies, check --dos says in one line what is missing and where it
// looked, and runs nothing.
TEST(check, dos_without_qemu_or_the_floppies_says_what_is_missing) {
    temp_dir dir;
    // Every program of the machine but QEMU.
    make_dir(dir / "bin");
    for (const char *folder : {"/usr/bin", "/bin"})
        for (const std::string &name : list_dir(folder))
            if (name != "qemu-system-i386" && !file_exists(dir / "bin/" + name))
                std::filesystem::create_symlink(std::string(folder) + "/" + name,
                                                dir / "bin/" + name);
    run_result no_qemu = run_program({"/usr/bin/env", "PATH=" + dir / "bin", RUVDIST_PROGRAM,
                                      "check", "--dos", build_dir() + "/ruvdisk.img"},
                                     "/");
    EXPECT_EQ(no_qemu.status, 2);
    EXPECT_EQ(no_qemu.out, "");
    EXPECT_EQ(no_qemu.err, "ruvdist: check --dos: no DOS kernel to run on: qemu-system-i386 is not "
                           "installed (Debian package: qemu-system-x86)\n");
    run_result no_floppy = run_program({"/usr/bin/env", "RUV_MSDOS_FLOPPY=" + dir / "ms.img",
                                        "RUV_FREEDOS_FLOPPY=" + dir / "fd.img", RUVDIST_PROGRAM,
                                        "check", "--dos", build_dir() + "/ruvdisk.img"},
                                       "/");
    EXPECT_EQ(no_floppy.status, 2);
    EXPECT_EQ(no_floppy.err,
              "ruvdist: check --dos: no DOS kernel to run on: the MS-DOS 4.00 boot floppy is "
              "missing: put msdos4-boot-1440.img at " +
                  dir / "ms.img" +
                  " (or name it in RUV_MSDOS_FLOPPY); the FreeDOS boot floppy is missing: put "
                  "freedos-boot-1440.img at " +
                  dir / "fd.img" + " (or name it in RUV_FREEDOS_FLOPPY)\n");
}

} // namespace
