// The tools' own command lines: --help everywhere, and fat-image, through which dos-run cuts
// drive C's free space and copies drive C back.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "dist_fixtures.h"

namespace {

struct help_case {
    const char *name;
    std::vector<std::string> argv;
    std::vector<std::string> pieces; // what the usage holds: the tool's name, options, statuses
};
void PrintTo(const help_case &c, std::ostream *out) {
    *out << c.name;
}

class tool_help : public testing::TestWithParam<help_case> {};

TEST_P(tool_help, prints_the_usage_with_status_0) {
    const help_case &c = GetParam();
    run_result r = run_program(c.argv, "/");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const std::string &piece : c.pieces)
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

const std::string RUVDIST = RUVDIST_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    , tool_help,
    testing::Values(
        help_case{"dosbox_run",
                  {source_dir() + "/tools/dosbox-run", "--help"},
                  {"dosbox-run --drive-c DIR"}},
        help_case{"dos_run",
                  {source_dir() + "/tools/dos-run", "--help"},
                  {"dos-run [--kernel msdos|freedos]"}},
        help_case{"fat_image",
                  {build_dir() + "/fat-image", "-h"},
                  {"fat-image copy-out IMAGE OFFSET DIR", "exit status: 0"}},
        help_case{"ruvdist",
                  {RUVDIST, "--help"},
                  {"ruvdist [--quiet] COMMAND", "check DIST", "floppy DIST OUT.img", "--version",
                   "exit status: 0"}},
        help_case{"ruvdist_short", {RUVDIST, "-h"}, {"ruvdist [--quiet] COMMAND"}},
        help_case{"ruvdist_check",
                  {RUVDIST, "check", "--help"},
                  {"usage: ruvdist check DIST [--dos] [--config FILE] [--strict] [--json]",
                   "  --json ", "  --quiet ", "exit status:\n  0 ", "\n  2 "}},
        help_case{"ruvdist_check_short",
                  {RUVDIST, "check", "some.img", "-h"},
                  {"usage: ruvdist check DIST"}},
        help_case{"ruvdist_help_floppy",
                  {RUVDIST, "help", "floppy"},
                  {"usage: ruvdist floppy DIST OUT.img [--size KB]", "  --size KB ",
                   "exit status:\n  0 "}},
        help_case{"ruvdist_floppy_short",
                  {RUVDIST, "floppy", "-h"},
                  {"usage: ruvdist floppy DIST OUT.img"}},
        help_case{"install_sim",
                  {sim_program(), "--help"},
                  {"install-sim --drive-c DIR", "--version", "exit status:"}},
        help_case{"install_sim_short", {sim_program(), "-h"}, {"install-sim --drive-c DIR"}},
        help_case{"system_disk",
                  {source_dir() + "/tools/system-disk", "--help"},
                  {"system-disk --kernel freedos|msdos --out IMAGE", "Exit status 0"}},
        help_case{"boot_drive_c",
                  {source_dir() + "/tools/boot-drive-c", "--help"},
                  {"boot-drive-c IMAGE", "Exit status 0"}},
        help_case{"power_cut",
                  {build_dir() + "/power-cut", "--help"},
                  {"usage: power-cut --base DISK.img --log WRITES.log", "exit status:\n  0 "}},
        help_case{"power_cut_short", {build_dir() + "/power-cut", "-h"}, {"usage: power-cut"}},
        help_case{"power_cut_lane",
                  {source_dir() + "/tools/power-cut-lane", "--help"},
                  {"power-cut-lane [--kernel freedos|msdos|model]", "Exit status 0"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Every option a help lists is accepted, and every other one refused ----

// The long options named in a text: "--config", "--dos"... ("--" alone is none).
std::set<std::string> options_in(const std::string &text) {
    std::set<std::string> found;
    static const std::regex option("(^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// The options that a help lists as its own: at the start of a line (its table of options), in
// brackets, and on its usage lines (those that begin with "usage:" or with the tool's name); not
// those that its prose names, another tool's among them.
std::set<std::string> options_listed(const std::string &help, const std::string &tool) {
    std::set<std::string> found;
    static const std::regex bracketed("\\[(--[a-z][a-z0-9-]*)");
    static const std::regex leading("^ *(--[a-z][a-z0-9-]*)");
    for (const std::string &line : lines_of(help)) {
        std::string first = line.substr(line.find_first_not_of(' ') == std::string::npos
                                            ? line.size()
                                            : line.find_first_not_of(' '));
        if (first.rfind("usage:", 0) == 0 || first.rfind(tool + " ", 0) == 0) {
            for (const std::string &option : options_in(line))
                found.insert(option);
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, leading)) found.insert(m[1]);
        for (auto it = std::sregex_iterator(line.begin(), line.end(), bracketed);
             it != std::sregex_iterator(); ++it)
            found.insert((*it)[1]);
    }
    return found;
}

// Whether the help shows the option with a value after it: "--config FILE", "--kernel
// msdos|freedos", "--background #RRGGBB".
bool takes_value(const std::string &help, const std::string &option) {
    std::regex valued("(^|[^A-Za-z0-9-])" + option + " ([A-Z#][^ \\]\n]*|[a-z]+\\|)");
    return std::regex_search(help, valued);
}

struct options_case {
    const char *name;
    std::vector<std::string> help;   // the command line that prints the help
    std::vector<std::string> before; // what goes before an option tried
    std::vector<std::string> after;  // and after it: arguments that end the run early
    const char *script = nullptr;    // a shell tool: its source, whose case labels it accepts
};
void PrintTo(const options_case &c, std::ostream *out) {
    *out << c.name;
}

class help_and_options : public testing::TestWithParam<options_case> {};

// Each option in the help is taken (with a value where the help shows one) and never refused as
// unknown; every option that the other helps and the README name, and this help does not, is
// refused as unknown with status 2. A shell tool's own case labels are exactly its help's.
TEST_P(help_and_options, agree) {
    const options_case &c = GetParam();
    run_result help = run_program(c.help, "/");
    ASSERT_EQ(help.status, 0) << help.err;
    std::string tool = c.help[0].substr(c.help[0].find_last_of('/') + 1);
    std::set<std::string> listed = options_listed(help.out, tool);
    listed.erase("--");
    ASSERT_FALSE(listed.empty()) << help.out;
    std::set<std::string> all = options_in(read_file(source_dir() + "/README.md"));
    for (const auto &other :
         std::vector<std::vector<std::string>>{{RUVDIST, "--help"},
                                               {RUVDIST, "logo", "--help"},
                                               {RUVDIST, "check", "--help"},
                                               {RUVDIST, "floppy", "--help"},
                                               {sim_program(), "--help"},
                                               {source_dir() + "/tools/dos-run", "--help"},
                                               {source_dir() + "/tools/dosbox-run", "--help"}})
        for (const std::string &option : options_in(run_program(other, "/").out))
            all.insert(option);
    temp_dir dir;
    auto run = [&](const std::string &option, bool with_value) {
        std::vector<std::string> argv = c.before;
        argv.push_back(option);
        if (with_value) argv.push_back("x");
        argv.insert(argv.end(), c.after.begin(), c.after.end());
        return run_program(argv, dir.path());
    };
    for (const std::string &option : all) {
        bool is_listed = listed.count(option);
        run_result r = run(option, is_listed && takes_value(help.out, option));
        bool unknown = r.err.find("unknown option") != std::string::npos;
        EXPECT_EQ(unknown, !is_listed) << option << ": " << r.err;
        if (!is_listed) EXPECT_EQ(r.status, 2) << option;
    }
    if (c.script) {
        std::set<std::string> labels;
        std::string source = read_file(source_dir() + "/" + c.script);
        static const std::regex label("\n +(--[a-z][a-z0-9-]*)\\)");
        for (auto it = std::sregex_iterator(source.begin(), source.end(), label);
             it != std::sregex_iterator(); ++it)
            labels.insert((*it)[1]);
        EXPECT_EQ(labels, listed);
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , help_and_options,
    testing::Values(options_case{"ruvdist", {RUVDIST, "--help"}, {RUVDIST}, {}},
                    options_case{"ruvdist_logo",
                                 {RUVDIST, "logo", "--help"},
                                 {RUVDIST, "logo"},
                                 {"/nonexistent/in.png", "/nonexistent/OUT.BMP"}},
                    options_case{"ruvdist_check",
                                 {RUVDIST, "check", "--help"},
                                 {RUVDIST, "check"},
                                 {"/nonexistent/dist"}},
                    options_case{"ruvdist_floppy",
                                 {RUVDIST, "floppy", "--help"},
                                 {RUVDIST, "floppy"},
                                 {"/nonexistent/dist", "/nonexistent/out.img"}},
                    options_case{"install_sim", {sim_program(), "--help"}, {sim_program()}, {}},
                    options_case{"dos_run",
                                 {source_dir() + "/tools/dos-run", "--help"},
                                 {source_dir() + "/tools/dos-run"},
                                 {},
                                 "tools/dos-run"},
                    options_case{"dosbox_run",
                                 {source_dir() + "/tools/dosbox-run", "--help"},
                                 {source_dir() + "/tools/dosbox-run"},
                                 {},
                                 "tools/dosbox-run"}),
    [](const auto &info) { return std::string(info.param.name); });

// --version: the tools' version and the INSTALL.COM they model, its size and its digest as
// sha256sum gives it.
TEST(tool_version, names_the_installer_by_size_and_digest) {
    std::string installer = build_dir() + "/INSTALL.COM";
    std::string digest = run_tool({"sha256sum", installer}).substr(0, 64);
    std::string size = std::to_string(read_file(installer).size());
    for (auto [program, name] : {std::pair<std::string, std::string>{RUVDIST, "ruvdist"},
                                 {sim_program(), "install-sim"}}) {
        run_result r = run_program({program, "--version"}, "/");
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[0].rfind(name + " ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "models INSTALL.COM: " + size + " bytes, SHA-256 " + digest);
    }
}

// A bad command line is one line with status 2 before anything runs: an option that a command
// does not know (a short one too; after "--", a name that begins with a dash is a name), an
// argument more than it takes, an option's value missing at the end.
TEST(tool_options, bad_command_lines_are_refused_in_one_line) {
    temp_dir dir;
    struct {
        std::vector<std::string> argv;
        std::string line;
    } runs[] = {
        {{RUVDIST, "check", "-x", dir.path()},
         "ruvdist: unknown option '-x' for check (see ruvdist check --help)"},
        {{RUVDIST, "check", dir.path(), "--dos-version", "5.0"},
         "ruvdist: unknown option '--dos-version' for check (see ruvdist check --help)"},
        {{RUVDIST, "floppy", "-s", "720", dir.path(), dir / "a.img"},
         "ruvdist: unknown option '-s' for floppy (see ruvdist floppy --help)"},
        {{RUVDIST, "-x", "check", dir.path()}, "ruvdist: unknown option '-x' (see ruvdist --help)"},
        {{sim_program(), "-x", "--drive-c", dir.path()},
         "install-sim: unknown option '-x' (see --help)"},
        {{RUVDIST, "check", "--", "-x"}, "ruvdist: -x: no such folder or floppy image"},
        {{RUVDIST, "--version", "extra"},
         "ruvdist: --version takes no other argument: 'extra' (see ruvdist --help)"},
        {{RUVDIST, "--help", "extra"},
         "ruvdist: --help takes no other argument: 'extra' (see ruvdist --help)"},
        {{RUVDIST, "help", "floppy", "extra"},
         "ruvdist: help takes one command: ruvdist help COMMAND"},
        {{RUVDIST, "floppy", dir / "a", dir / "b.img", "extra"},
         "ruvdist: floppy needs a folder and an image: ruvdist floppy DIST OUT.img [--size KB] "
         "[--strict] [--force] [--date DATE] (see ruvdist floppy --help)"},
        {{source_dir() + "/tools/dosbox-run", "extra"},
         "dosbox-run: unknown option: extra (see --help)"},
        {{RUVDIST, "check", dir.path(), "--config"},
         "ruvdist: --config needs FILE (see ruvdist check --help)"},
        {{RUVDIST, "floppy", dir.path(), dir / "a.img", "--size"},
         "ruvdist: --size needs KB (see ruvdist floppy --help)"},
        {{RUVDIST, "logo", dir / "in.png", "--preview"},
         "ruvdist: --preview needs SCREEN.png (see ruvdist logo --help)"},
        {{RUVDIST, "logo", dir / "in.png", "--background"},
         "ruvdist: --background needs #RRGGBB (see ruvdist logo --help)"},
    };
    for (const auto &run : runs) {
        run_result r = run_program(run.argv, dir.path());
        EXPECT_EQ(r.status, 2) << run.line;
        EXPECT_EQ(r.err, run.line + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

// ---- fat-image on a FAT16 volume made with mkfs.fat and filled with mtools ----

std::string mtools(std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "MTOOLS_SKIP_CHECK=1"});
    return run_tool(args);
}

// A FAT16 volume of 2 KB clusters, as dos-run's drive C.
std::string fat16_volume(const temp_dir &dir) {
    std::string image = dir / "c.img";
    run_tool({"mkfs.fat", "-F", "16", "-s", "4", "-C", image, "16384"});
    write_file(dir / "config.sys", "FILES=30\r\n");
    write_file(dir / "driver", driver_bytes(5000, 3));
    mtools({"mcopy", "-i", image, dir / "config.sys", "::CONFIG.SYS"});
    mtools({"mmd", "-i", image, "::RUV"});
    mtools({"mcopy", "-i", image, dir / "driver", "::RUV/QZ5M120A.SYS"});
    mtools({"mcopy", "-i", image, dir / "config.sys", "::RUV/HIDDEN.TXT"});
    mtools({"mcopy", "-i", image, dir / "config.sys", "::SYSTEM.TXT"});
    mtools({"mattrib", "-i", image, "+r", "::CONFIG.SYS"});
    mtools({"mattrib", "-i", image, "+h", "::RUV/HIDDEN.TXT"});
    mtools({"mattrib", "-i", image, "+s", "::SYSTEM.TXT"});
    return image;
}

mode_t mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(fat_image, copies_a_volume_out_with_the_model_s_host_modes) {
    temp_dir dir;
    std::string image = fat16_volume(dir);
    make_dir(dir / "out");
    run_result r =
        run_program({build_dir() + "/fat-image", "copy-out", image, "0", dir / "out"}, "/");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_tree(dir / "out"),
              (std::map<std::string, std::string>{{"CONFIG.SYS", "FILES=30\r\n"},
                                                  {"RUV/", ""},
                                                  {"RUV/HIDDEN.TXT", "FILES=30\r\n"},
                                                  {"RUV/QZ5M120A.SYS", driver_bytes(5000, 3)},
                                                  {"SYSTEM.TXT", "FILES=30\r\n"}}));
    EXPECT_EQ(mode_of(dir / "out/CONFIG.SYS"), 0444u);
    EXPECT_EQ(mode_of(dir / "out/RUV/HIDDEN.TXT"), 01644u);
    EXPECT_EQ(mode_of(dir / "out/SYSTEM.TXT"), 02644u);
    EXPECT_EQ(mode_of(dir / "out/RUV/QZ5M120A.SYS"), 0644u);
}

TEST(fat_image, leaves_exactly_the_free_clusters_asked_for) {
    temp_dir dir;
    std::string image = fat16_volume(dir);
    // mdir writes the thousands apart by a blank.
    for (auto [clusters, free] : {std::pair<const char *, const char *>{"3", " 6 144 bytes free"},
                                  {"0", " 0 bytes free"}}) {
        run_result r =
            run_program({build_dir() + "/fat-image", "leave-free", image, "0", clusters}, "/");
        ASSERT_EQ(r.status, 0) << r.err;
        std::string listing = mtools({"mdir", "-i", image, "::"});
        EXPECT_NE(listing.find(free), std::string::npos) << free << "\n" << listing;
    }
    // The files are still whole.
    mtools({"mcopy", "-i", image, "::RUV/QZ5M120A.SYS", dir / "back"});
    EXPECT_TRUE(read_file(dir / "back") == driver_bytes(5000, 3));
    run_result more = run_program({build_dir() + "/fat-image", "leave-free", image, "0", "1"}, "/");
    EXPECT_EQ(more.status, 1);
    EXPECT_EQ(more.err, "fat-image: only 0 free clusters, fewer than 1\n");
}

TEST(fat_image, refuses_a_name_dos_could_not_have_written) {
    temp_dir dir;
    std::string image = fat16_volume(dir);
    rename_entry(image, "SYSTEM  TXT", "../../PWNED");
    make_dir(dir / "deep/out");
    run_result r =
        run_program({build_dir() + "/fat-image", "copy-out", image, "0", dir / "deep/out"}, "/");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fat-image: \\../../PW.NED: a path separator in its name\n");
    EXPECT_FALSE(file_exists(dir / "PW.NED"));
    EXPECT_FALSE(file_exists(dir / "../PW.NED"));
}

} // namespace
