// End-to-end runs of the installer: one table of scenarios, each a distribution folder, a drive C
// as it stands before the run, a DOS version, and what the run must give: standard output byte
// for byte, the exit status and every file and folder on drive C afterwards.
//
// Every row runs on the PC model (install-sim). Every row that DOSBox can set up also runs there,
// as INSTALL.COM, and DOSBox's output, status and whole drive C must equal the model's as well
// as the expected ones. So does every row that a real DOS kernel under QEMU can set up, on real
// FAT disks, on MS-DOS 4.00 and on FreeDOS: attributes through tools/dos-run's --attrib, the
// model's free space through its --free, a write of the CONFIG.SYS copy back stopped half-way
// through its --fail-write; after each MS-DOS run its CHKDSK finds nothing wrong with drive C. A
// file's DOS attributes are part of what drive C holds.
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "installer_texts.h"

namespace fs = std::filesystem;

namespace {

// ---- Files as a row states them ----

enum attribute : unsigned { plain = 0, read_only = 1, hidden = 2, system_file = 4 };

// The attributes as the letters of tools/dos-run's --attrib and of host_attributes.
std::string letters(unsigned attributes) {
    return std::string(attributes & read_only ? "R" : "") + (attributes & hidden ? "H" : "") +
           (attributes & system_file ? "S" : "");
}

// A file (or, with a path ending in "/", a folder) of a distribution or of drive C. Its bytes are
// given, or they are those of a file of the sample distribution (build/dist).
struct disk_entry {
    std::string path;
    std::string bytes;
    std::string sample;
    unsigned attributes = plain;
};

disk_entry text(const std::string &path, const std::string &bytes, unsigned attributes = plain) {
    return {path, bytes, "", attributes};
}
disk_entry copy_of(const std::string &path, const std::string &sample,
                   unsigned attributes = plain) {
    return {path, "", sample, attributes};
}
disk_entry folder(const std::string &path) {
    return {path + "/", "", "", plain};
}

std::string sample_path(const std::string &name) {
    return build_dir() + "/dist/" + name;
}

std::string contents(const disk_entry &f) {
    return f.sample.empty() ? f.bytes : read_file(sample_path(f.sample));
}

// The sample distribution: driver files for three families (QZ5M120A.SYS is 40000 bytes,
// QZ6D120A.SYS 30720, QZ2O120A.SYS 2400), the companion program and the logo.
std::vector<disk_entry> sample_dist() {
    std::vector<disk_entry> files;
    for (const char *name : {"INSTALL.COM", "QZ5M120A.SYS", "QZ6D120A.SYS", "QZ2O120A.SYS",
                             "RUVIN120.COM", "RUVLOGO.BMP"})
        files.push_back(copy_of(name, name));
    return files;
}

// Sample files by name, plus files of their own.
std::vector<disk_entry> dist_of(const std::vector<std::string> &sample_names,
                                const std::vector<disk_entry> &own = {}) {
    std::vector<disk_entry> files;
    for (const std::string &name : sample_names)
        files.push_back(copy_of(name, name));
    files.insert(files.end(), own.begin(), own.end());
    return files;
}

// The files of a distribution as they stand in a folder of drive C.
std::vector<disk_entry> in_folder(const std::string &folder_name, std::vector<disk_entry> files) {
    for (disk_entry &f : files)
        f.path = folder_name + "/" + f.path;
    return files;
}

std::vector<disk_entry> operator+(std::vector<disk_entry> a, const std::vector<disk_entry> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Texts as the installer writes them ----

using namespace installer_texts;

const std::string DEVICE_120 = device_line("qz5m120A.sys");

// c:\ruv with copies of the sample driver `driver` and the sample companion program.
std::vector<disk_entry> ruv_with(const std::string &driver) {
    return {folder("RUV"), copy_of("RUV/" + driver, driver),
            copy_of("RUV/RUVIN120.COM", "RUVIN120.COM")};
}
// Drive C after a completed DOS 5 run with the sample distribution and no CONFIG.SYS before.
std::vector<disk_entry> fresh_install() {
    return std::vector<disk_entry>{text("CONFIG.SYS", new_config("qz5m120A.sys"))} +
           ruv_with("QZ5M120A.SYS");
}
// CONFIG.SYS rewritten: the second pass's result and the first pass's, left in ~TMP.SYS.
std::vector<disk_entry> rewritten(const std::string &config, const std::string &temp) {
    return {text("CONFIG.SYS", config), text("~TMP.SYS", temp)};
}

// ---- Lines of the CONFIG.SYS rows ----

// A 200-character line: pieces of 179 and 21 characters, "share.exe" split between them.
const std::string LONG_SHARE_LINE =
    "rem " + std::string(172, '-') + "sha" + "re.exe /F:4096 /L:400";
// A remark whose first piece is 179 characters and whose rest names an old driver: the first
// piece decides, and the line is kept whole.
const std::string LONG_REMARK = "rem " + std::string(175, '.');
const std::string LONG_REMARK_NAMING_A_DRIVER = LONG_REMARK + "device=c:\\old\\qz5m040a.sys";
const std::string LONG_REWRITTEN =
    LONG_SHARE_LINE + "\r\n" + LONG_REMARK_NAMING_A_DRIVER + "\r\nfiles=10\r\n" + DEVICE_120;
// A 207-character driver line: its first piece is an old driver line, so its tail goes with it.
const std::string LONG_DRIVER_LINE =
    "DEVICE=C:\\RUV\\QZ5M120A.SYS /P:" + std::string(174, '1') + " /Q";
// A driver line of exactly 179 characters: its CR LF comes as a piece of its own, and goes too.
const std::string PIECE_LONG_DRIVER_LINE =
    "device=c:\\ruv\\qz6d120A.sys /X:" + std::string(149, '2');

// Lines that end with a bare CR: each keeps its bytes, and an old driver line among them goes
// alone.
const std::string BARE_CR_CONFIG = "FILES=30\rBUFFERS=20\rDEVICE=C:\\DOS\\HIMEM.SYS\r";
const std::string BARE_CR_DRIVER_CONFIG = "FILES=30\rDEVICE=C:\\RUV\\QZ5M080B.SYS\rBUFFERS=20\r";
const std::string BARE_CR_DRIVER_REWRITTEN = "FILES=30\r" + DEVICE_120 + "BUFFERS=20\r";
// A CR inside a CR LF line ends a line of its own; CR CR LF is a bare CR and an empty line.
const std::string STRAY_CR_CONFIG =
    "REM a\rb\r\nFILES=30\r\r\nrem c\rdevice=c:\\ruv\\qz5m120A.sys\r\n";
const std::string STRAY_CR_REWRITTEN = "REM a\rb\r\nFILES=30\r\r\nrem c\r" + DEVICE_120;

// Old driver lines of every family: also QZ3M, which no DOS version chooses, but whose driver
// would be a second Ruv driver beside the new one. A stray CR ends a line of its own.
const std::string REALISTIC_CONFIG = "FILES=30\r\n"
                                     "BUFFERS=15,0\r\n"
                                     "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
                                     "DEVICEHIGH=C:\\RUV\\QZ5M120A.SYS\r\n"
                                     "REM INSTALL=C:\\DOS\\SHARE.EXE /L:500\r\n"
                                     "rem device=c:\\old\\qz6d080b.sys\r\n"
                                     "Device=C:\\Drivers\\QZ3M040X.SYS /V\r\n"
                                     "device=c:\\ruv\\qz2o120a.bin\r\n"
                                     "DOS=HIGH,UMB\n"
                                     "BR\rEAK=ON\r\n"
                                     "LASTDRIVE=Z\r\n"
                                     "\x1a"
                                     "device=c:\\ruv\\qz5m120A.sys\r\nSTACKS=9,256\r\n";
const std::string REALISTIC_REWRITTEN = "FILES=30\r\n"
                                        "BUFFERS=15,0\r\n"
                                        "DEVICE=C:\\DOS\\HIMEM.SYS\r\n" +
                                        DEVICE_120 +
                                        "REM INSTALL=C:\\DOS\\SHARE.EXE /L:500\r\n"
                                        "device=c:\\ruv\\qz2o120a.bin\r\n"
                                        "DOS=HIGH,UMB\r\n"
                                        "BR\rEAK=ON\r\n"
                                        "LASTDRIVE=Z\r\n";

// A remark with a NUL byte before the line end, and a line after it.
const std::string NUL_CONFIG =
    std::string("files=30\r\nrem old setting\0\r\n", 28) + "DEVICE=C:\\DOS\\HIMEM.SYS\r\n";
// 2040 bytes without SHARE or driver line: one 2048-byte cluster, and ~TMP.SYS two.
const std::string FULL_CLUSTER_CONFIG = "FILES=30\r\nrem " + std::string(2024, '-') + "\r\n";

// A CONFIG.SYS of 1100 bytes that loads SHARE: the new file is written in three blocks.
const std::string SHARE_CONFIG =
    "FILES=30\r\nINSTALL=C:\\DOS\\SHARE.EXE\r\nrem " + std::string(1058, '-') + "\r\n";

// Drive C after the first of two runs: SHARE line added, device line where the old one was.
const std::string RUN_TWICE_CONFIG = "FILES=30\r\nDEVICE=C:\\RUV\\QZ5M120A.SYS\r\nSTACKS=9,256\r\n";
const std::string RUN_TWICE_RESULT = SHARE_LINE + "FILES=30\r\n" + DEVICE_120 + "STACKS=9,256\r\n";

// A CONFIG.SYS rewrite cut short by the power failing: what each moment leaves on drive C, as
// the next run finds it. The old file, the new one, and the first pass's result.
const std::string CUT_OLD = "FILES=30\r\nDEVICE=C:\\RUV\\QZ5M080B.SYS\r\nSTACKS=9,256\r\n";
const std::string CUT_FILTERED = "FILES=30\r\n" + DEVICE_120 + "STACKS=9,256\r\n";
const std::string CUT_NEW = SHARE_LINE + CUT_FILTERED;
// What a file being written holds after a cut: DOS gives it its size only when it is closed, or
// its directory entry reached the disk before its data, which is then a deleted file's text.
const std::string STALE = "text of a deleted file\r\nDEVICE=C:\\OLD\\QZ5M040A.SYS\r\n";

// ---- Drive C's root directory ----

// A FAT16 hard disk's root directory holds 512 entries; the volume label (dos-run's drive C has
// one) takes the first.
const int ROOT_ENTRIES = 512;
const int FREE_ROOT_ENTRIES = ROOT_ENTRIES - 1;

// `count` empty files in the root of drive C, FILL001.DAT on.
std::vector<disk_entry> root_fillers(int count) {
    std::vector<disk_entry> files;
    for (int i = 1; i <= count; i++) {
        std::string number = std::to_string(i);
        files.push_back(text("FILL" + std::string(3 - number.size(), '0') + number + ".DAT", ""));
    }
    return files;
}

// `count` small files in c:\ruv: more entries than a 2 KB cluster of the directory holds.
std::vector<disk_entry> many_files_in_ruv(int count) {
    std::vector<disk_entry> files = {folder("RUV")};
    for (int i = 1; i <= count; i++)
        files.push_back(text("RUV/OLD" + std::to_string(100 + i) + ".TXT", "old\r\n"));
    return files;
}

// ---- The table ----

struct scenario {
    const char *name;
    std::vector<disk_entry> dist = sample_dist(); // the current directory, created in this order
    std::vector<disk_entry> c_before = {};        // drive C before the (first) run
    const char *dos_version = "5.0";
    std::vector<std::string> sim_options = {}; // further install-sim options
    std::vector<std::string> args = {};        // INSTALL.COM's command line (DOS runs only)
    int runs = 1;                              // runs one after the other on the same drive C
    bool floppy = false;                       // DOS runs from build/ruvdisk.img
    // The distribution is put into this folder of drive C, and the program runs from there.
    const char *run_in = nullptr;
    // The nth write of the CONFIG.SYS copy back fills drive C half-way: the text stream's block
    // of 512 bytes (the last one shorter) reaches the disk by half (0: no such fault).
    int cut_copy_back_write = 0;
    std::string out; // standard output of the (last) run
    int status = 0;
    std::vector<disk_entry> c_after = {}; // everything on drive C afterwards
    const char *model_only = nullptr;     // why the row does not run under DOSBox
    const char *not_on_dos = nullptr;     // why the row does not run on the real DOS kernels
};

const char *const SAME_BRANCH =
    "same branch of the version table as a DOSBox row, which runs one row per branch";
const char *const NO_HALF_WRITE = "DOSBox cannot be made to stop a write half-way";
const char *const HOST_MODE_IGNORED = "DOSBox runs as root here and writes a host file whatever "
                                      "its mode; it keeps no read-only attribute of its own";
const char *const NO_HIDDEN_OR_SYSTEM =
    "DOSBox gives the files of a mounted folder no hidden or system attribute";
const char *const SAME_CHECK_ON_DOS =
    "the installer's names are checked alike: the kernels run the row of a read-only ~CFGOLD.SYS";
const char *const NO_FIXED_ROOT =
    "DOSBox's drive C is a mounted folder, whose root directory takes any number of entries";

std::vector<scenario> scenarios() {
    const std::string not_found_5m = not_found(driver_pattern("5m"), MSDOS_5);
    const std::string done_120 = completed(MSDOS_5, "120");
    const std::string new_120 = new_config("qz5m120A.sys");
    const std::vector<disk_entry> copies_120 = ruv_with("QZ5M120A.SYS");
    // clang-format off
    return {
        // Operating systems. Without a CONFIG.SYS the installer creates the four-line file; the
        // sample driver QZ5M120A.SYS (40000 bytes) is copied whole.
        {.name = "no_config_dos5",
         .out = done_120, .c_after = fresh_install()},
        {.name = "dos4", .dos_version = "4.0",
         .out = completed(system_line("4.0"), "120"), .c_after = fresh_install(),
         .model_only = SAME_BRANCH},
        {.name = "dr_dos_331_driver_of_30720_bytes", .dos_version = "3.31",
         .out = completed(system_line("3.31"), "120"),
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_config("qz6d120A.sys"))} +
                    ruv_with("QZ6D120A.SYS")},
        {.name = "dos330", .dos_version = "3.30",
         .out = completed(system_line("3.30"), "120"), .c_after = fresh_install()},
        {.name = "dos30", .dos_version = "3.0",
         .out = completed(system_line("3.0"), "120"), .c_after = fresh_install(),
         .model_only = SAME_BRANCH},
        {.name = "os2_211", .dos_version = "2.11",
         .out = completed(system_line("2.11"), "120"),
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_config("qz2o120A.sys"))} +
                    ruv_with("QZ2O120A.SYS")},
        {.name = "os2_20", .dos_version = "2.0",
         .out = completed(system_line("2.0"), "120"),
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_config("qz2o120A.sys"))} +
                    ruv_with("QZ2O120A.SYS"),
         .model_only = SAME_BRANCH},
        {.name = "dos622_no_family", .dos_version = "6.22",
         .out = not_found(DRIVER_TEMPLATE, NO_SYSTEM_LINE), .status = 1},
        {.name = "dos10_no_family", .dos_version = "1.0",
         .out = not_found(DRIVER_TEMPLATE, NO_SYSTEM_LINE), .status = 1,
         .model_only = SAME_BRANCH},

        // CONFIG.SYS rewrites; ~TMP.SYS keeps the first pass's result.
        {.name = "empty_config", .c_before = {text("CONFIG.SYS", "")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + DEVICE_120, DEVICE_120) + copies_120},
        {.name = "config_starting_with_ctrl_z",
         .c_before = {text("CONFIG.SYS", "\x1a" "FILES=30\r\n")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + DEVICE_120, DEVICE_120) + copies_120},
        // Also: a ~TMP.SYS left by an earlier run is truncated and refilled.
        {.name = "realistic_config",
         .c_before = {text("CONFIG.SYS", REALISTIC_CONFIG),
                      text("~TMP.SYS", std::string(3000, 't'))},
         .out = done_120,
         .c_after = rewritten(REALISTIC_REWRITTEN, REALISTIC_REWRITTEN) + copies_120},
        {.name = "last_line_without_line_end",
         .c_before = {text("CONFIG.SYS", "files=20\r\nbuffers=10")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + "files=20\r\nbuffers=10\r\n" + DEVICE_120,
                              "files=20\r\nbuffers=10\r\n" + DEVICE_120) +
                    copies_120},
        // Lines longer than a piece are kept or dropped whole, as their first piece decides; the
        // SHARE test looks at each piece by itself.
        {.name = "long_lines",
         .c_before = {text("CONFIG.SYS", LONG_SHARE_LINE + "\r\n" + LONG_REMARK_NAMING_A_DRIVER +
                                             "\r\nfiles=10\r\n")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + LONG_REWRITTEN, LONG_REWRITTEN) + copies_120},
        {.name = "long_driver_line_dropped_whole",
         .c_before = {text("CONFIG.SYS", "files=10\r\n" + LONG_DRIVER_LINE + "\r\nbuffers=20\r\n")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + "files=10\r\n" + DEVICE_120 + "buffers=20\r\n",
                              "files=10\r\n" + DEVICE_120 + "buffers=20\r\n") +
                    copies_120},
        {.name = "driver_line_of_a_whole_piece_dropped_with_its_line_end",
         .c_before = {text("CONFIG.SYS", PIECE_LONG_DRIVER_LINE + "\r\nfiles=10\r\n")},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + DEVICE_120 + "files=10\r\n",
                              DEVICE_120 + "files=10\r\n") +
                    copies_120},
        {.name = "bare_cr_line_ends",
         .c_before = {text("CONFIG.SYS", BARE_CR_CONFIG)},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + BARE_CR_CONFIG + DEVICE_120, BARE_CR_CONFIG + DEVICE_120) +
                    copies_120},
        {.name = "bare_cr_driver_line_dropped_alone",
         .c_before = {text("CONFIG.SYS", BARE_CR_DRIVER_CONFIG)},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + BARE_CR_DRIVER_REWRITTEN, BARE_CR_DRIVER_REWRITTEN) +
                    copies_120},
        {.name = "stray_cr_ends_a_line",
         .c_before = {text("CONFIG.SYS", STRAY_CR_CONFIG)},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + STRAY_CR_REWRITTEN, STRAY_CR_REWRITTEN) + copies_120},
        {.name = "second_run_same_config", .c_before = {text("CONFIG.SYS", RUN_TWICE_CONFIG)},
         .runs = 2,
         .out = done_120,
         .c_after = rewritten(RUN_TWICE_RESULT, RUN_TWICE_RESULT) + copies_120},
        // A run after the power failed in an earlier one, at each moment of the rewrite: the
        // configuration is taken from where it is whole, and nothing of it is lost.
        {.name = "after_a_cut_while_the_new_config_was_written",
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("~CFGNEW.SYS", ""),
                      text("~TMP.SYS", STALE)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_FILTERED) + copies_120},
        {.name = "after_a_cut_before_the_old_config_was_renamed",
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("~CFGNEW.SYS", CUT_NEW),
                      text("~TMP.SYS", CUT_FILTERED)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_FILTERED) + copies_120},
        {.name = "after_a_cut_between_the_renames",
         .c_before = {text("~CFGOLD.SYS", CUT_OLD), text("~CFGNEW.SYS", CUT_NEW),
                      text("~TMP.SYS", CUT_FILTERED)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_FILTERED) + copies_120},
        // FreeDOS takes the old name of a renamed file away before it writes the new one.
        {.name = "after_a_cut_inside_the_rename_of_the_old_config",
         .c_before = {text("~CFGNEW.SYS", CUT_NEW), text("~TMP.SYS", CUT_FILTERED)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_NEW) + copies_120},
        {.name = "after_a_cut_inside_the_rename_of_the_new_config",
         .c_before = {text("~CFGOLD.SYS", CUT_OLD), text("~TMP.SYS", CUT_FILTERED)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_FILTERED) + copies_120},
        {.name = "after_a_cut_before_the_old_config_was_deleted",
         .c_before = {text("CONFIG.SYS", CUT_NEW), text("~CFGOLD.SYS", CUT_OLD),
                      text("~TMP.SYS", CUT_FILTERED)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_NEW) + copies_120},
        // The run after the cut inside the first rename: ~cfgnew.sys, whole, is copied through
        // ~cfgtmp.sys, and goes once the copy has the name.
        {.name = "after_two_cuts_while_the_new_config_was_copied",
         .c_before = {text("~CFGNEW.SYS", CUT_NEW), text("~CFGTMP.SYS", STALE),
                      text("~TMP.SYS", CUT_NEW)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_NEW) + copies_120},
        {.name = "after_two_cuts_before_the_new_config_was_deleted",
         .c_before = {text("CONFIG.SYS", CUT_NEW), text("~CFGNEW.SYS", CUT_NEW),
                      text("~TMP.SYS", CUT_NEW)},
         .out = done_120, .c_after = rewritten(CUT_NEW, CUT_NEW) + copies_120},
        {.name = "after_a_cut_while_a_new_config_was_written",
         .c_before = {text("~CFGTMP.SYS", STALE)},
         .out = done_120, .c_after = fresh_install()},
        // A user's own backups are no copies of the installer's: never read, written or deleted.
        {.name = "users_config_old_and_bak_beside_config_sys",
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("CONFIG.OLD", STALE),
                      text("CONFIG.BAK", CUT_OLD)},
         .out = done_120,
         .c_after = rewritten(CUT_NEW, CUT_FILTERED) + copies_120 +
                    std::vector<disk_entry>{text("CONFIG.OLD", STALE), text("CONFIG.BAK", CUT_OLD)}},
        {.name = "users_config_old_without_config_sys",
         .c_before = {text("CONFIG.OLD", CUT_OLD)},
         .out = done_120,
         .c_after = fresh_install() + std::vector<disk_entry>{text("CONFIG.OLD", CUT_OLD)}},
        // The copies: an older one stays whole while the new one is written.
        {.name = "after_a_cut_while_the_driver_was_copied",
         .c_before = {text("CONFIG.SYS", new_config("qz5m120A.sys")),
                      text("RUV/QZ5M120A.SYS", "older driver"), text("RUV/QZ5M120A.NEW", "")},
         .out = done_120,
         .c_after = rewritten(new_config("qz5m120A.sys"), new_config("qz5m120A.sys")) +
                    copies_120},
        {.name = "after_a_cut_before_the_copy_of_the_driver_was_renamed",
         .c_before = {text("CONFIG.SYS", new_config("qz5m120A.sys")),
                      copy_of("RUV/QZ5M120A.NEW", "QZ5M120A.SYS"),
                      text("RUV/RUVIN120.COM", "older companion")},
         .out = done_120,
         .c_after = rewritten(new_config("qz5m120A.sys"), new_config("qz5m120A.sys")) +
                    copies_120},
        // A cut between the renames of a copy: the older copy waits as NAME.OLD, the new one as
        // NAME.NEW; both go before the run writes anything, and the copy is made anew.
        {.name = "after_a_cut_between_the_renames_of_the_driver",
         .c_before = {text("CONFIG.SYS", new_config("qz5m120A.sys")),
                      text("RUV/QZ5M120A.OLD", "older driver"),
                      copy_of("RUV/QZ5M120A.NEW", "QZ5M120A.SYS"),
                      text("RUV/RUVIN120.OLD", "older companion"),
                      copy_of("RUV/RUVIN120.COM", "RUVIN120.COM")},
         .out = done_120,
         .c_after = rewritten(new_config("qz5m120A.sys"), new_config("qz5m120A.sys")) +
                    copies_120},
        // Files of the installer's names that DOS refuses to replace, which the run would delete
        // or create over: the run names the file and stops, drive C as it was.
        {.name = "read_only_old_config_beside_config",
         .c_before = {text("CONFIG.SYS", CUT_NEW), text("~CFGOLD.SYS", CUT_OLD, read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(OLD_CONFIG_PATH)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", CUT_NEW), text("~CFGOLD.SYS", CUT_OLD, read_only)},
         .model_only = HOST_MODE_IGNORED},
        {.name = "read_only_old_config_holding_the_configuration",
         .c_before = {text("~CFGOLD.SYS", CUT_OLD, read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(OLD_CONFIG_PATH)),
         .status = 1, .c_after = {text("~CFGOLD.SYS", CUT_OLD, read_only)},
         .model_only = HOST_MODE_IGNORED,
         .not_on_dos = SAME_CHECK_ON_DOS},
        {.name = "read_only_new_config",
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("~CFGNEW.SYS", STALE, read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(NEW_CONFIG_PATH)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", CUT_OLD), text("~CFGNEW.SYS", STALE, read_only)},
         .model_only = HOST_MODE_IGNORED,
         .not_on_dos = SAME_CHECK_ON_DOS},
        {.name = "hidden_new_file_being_written",
         .c_before = {text("~CFGTMP.SYS", STALE, hidden)},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(WRITING_PATH)),
         .status = 1, .c_after = {text("~CFGTMP.SYS", STALE, hidden)},
         .model_only = NO_HIDDEN_OR_SYSTEM,
         .not_on_dos = SAME_CHECK_ON_DOS},
        {.name = "folder_of_the_new_config_name",
         .c_before = {text("CONFIG.SYS", CUT_OLD), folder("~CFGNEW.SYS")},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(NEW_CONFIG_PATH)),
         .status = 1, .c_after = {text("CONFIG.SYS", CUT_OLD), folder("~CFGNEW.SYS")},
         .not_on_dos = SAME_CHECK_ON_DOS},
        {.name = "read_only_copy_being_written",
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("RUV/QZ5M120A.NEW", "cut", read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(open_outfile(DRIVER_COPY)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", CUT_OLD), folder("RUV"),
                     text("RUV/QZ5M120A.NEW", "cut", read_only)},
         .model_only = HOST_MODE_IGNORED,
         .not_on_dos = SAME_CHECK_ON_DOS},
        {.name = "read_only_config", .c_before = {text("CONFIG.SYS", "files=30\r\n", read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = {text("CONFIG.SYS", "files=30\r\n", read_only),
                     text("~TMP.SYS", "files=30\r\n" + DEVICE_120)},
         .model_only = HOST_MODE_IGNORED},
        {.name = "read_only_temp_file",
         .c_before = {text("CONFIG.SYS", "files=30\r\n"), text("~TMP.SYS", "old", read_only)},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = {text("CONFIG.SYS", "files=30\r\n"), text("~TMP.SYS", "old", read_only)},
         .model_only = HOST_MODE_IGNORED},
        // A NUL byte is kept like any other byte and ends no line.
        {.name = "nul_byte_in_config", .c_before = {text("CONFIG.SYS", NUL_CONFIG)},
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + NUL_CONFIG + DEVICE_120, NUL_CONFIG + DEVICE_120) +
                    copies_120},
        // ~TMP.SYS takes the last two clusters; the new file needs both and more, and the old one
        // frees one: CONFIG.SYS is left as it was.
        {.name = "new_config_does_not_fit", .c_before = {text("CONFIG.SYS", FULL_CLUSTER_CONFIG)},
         .sim_options = {"--disk-free", "4096", "--cluster-size", "2048"},
         .out = until_capacity(MSDOS_5, "120") + error_line(WRITE_OUTFILE_ON_C),
         .status = 1,
         .c_after = rewritten(FULL_CLUSTER_CONFIG, FULL_CLUSTER_CONFIG + DEVICE_120),
         .model_only = "the free space of drive C is a setting of the model"},
        // A write of the second pass cut short: CONFIG.SYS is never written in place, and
        // what was written of the new file goes.
        {.name = "second_pass_cut_short_config_kept",
         .c_before = {text("CONFIG.SYS", FULL_CLUSTER_CONFIG)}, .cut_copy_back_write = 1,
         .out = until_capacity(MSDOS_5, "120") + error_line(WRITE_OUTFILE_ON_C),
         .status = 1,
         .c_after = rewritten(FULL_CLUSTER_CONFIG, FULL_CLUSTER_CONFIG + DEVICE_120),
         .model_only = NO_HALF_WRITE},
        {.name = "second_pass_cut_short_in_its_second_block",
         .c_before = {text("CONFIG.SYS", SHARE_CONFIG)}, .cut_copy_back_write = 2,
         .out = until_capacity(MSDOS_5, "120") + error_line(WRITE_OUTFILE_ON_C),
         .status = 1,
         .c_after = rewritten(SHARE_CONFIG, SHARE_CONFIG + DEVICE_120),
         .model_only = NO_HALF_WRITE},
        // A whole ~CFGNEW.SYS of three clusters, left by a cut, beside a drive C with one cluster
        // free: the run deletes it first, and its clusters hold the new file and the copies.
        {.name = "stale_new_config_makes_room",
         .dist = dist_of({"INSTALL.COM"}, {text("QZ5M120A.SYS", "small driver"),
                                           text("RUVIN120.COM", "small companion")}),
         .c_before = {text("CONFIG.SYS", CUT_OLD), text("~CFGNEW.SYS", std::string(6000, 'n'))},
         .sim_options = {"--disk-free", "2048"},
         .out = done_120,
         .c_after = rewritten(CUT_NEW, CUT_FILTERED) +
                    std::vector<disk_entry>{folder("RUV"), text("RUV/QZ5M120A.SYS", "small driver"),
                                            text("RUV/RUVIN120.COM", "small companion")},
         .model_only = "the free space of drive C is a setting of the model"},
        {.name = "config_is_a_folder", .c_before = {folder("CONFIG.SYS")},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1, .c_after = {folder("CONFIG.SYS")}},

        // The copies in c:\ruv.
        {.name = "existing_ruv_older_copies_replaced",
         .c_before = {text("RUV/QZ5M120A.SYS", std::string(50000, 'o')),
                      text("RUV/RUVIN120.COM", "old"), text("RUV/README.TXT", "other file\r\n")},
         .out = done_120,
         .c_after = fresh_install() +
                    std::vector<disk_entry>{text("RUV/README.TXT", "other file\r\n")}},
        {.name = "read_only_driver_copy", .c_before = {text("RUV/QZ5M120A.SYS", "old", read_only)},
         .out = until_copying(MSDOS_5, "120") +
                error_line(open_outfile(DRIVER_DEST)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV"),
                     text("RUV/QZ5M120A.SYS", "old", read_only)},
         .model_only = HOST_MODE_IGNORED},
        {.name = "missing_companion", .dist = dist_of({"INSTALL.COM", "QZ5M120A.SYS"}),
         .out = until_copying(MSDOS_5, "120") + error_line(open_infile(COMPANION)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV"),
                     copy_of("RUV/QZ5M120A.SYS", "QZ5M120A.SYS")}},
        // Run from a copy of the distribution in c:\ruv: every file is already in place.
        {.name = "run_from_c_ruv", .run_in = "RUV", .out = done_120,
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_120), folder("RUV")} +
                    in_folder("RUV", sample_dist())},
        // So too on a drive C with room for the new CONFIG.SYS and no copy.
        {.name = "run_from_c_ruv_with_8_kb_free", .sim_options = {"--disk-free", "8192"},
         .run_in = "RUV", .out = done_120,
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_120), folder("RUV")} +
                    in_folder("RUV", sample_dist()),
         .model_only = "the free space of drive C is a setting of the model"},
        {.name = "run_from_c_ruv_without_companion", .dist = dist_of({"INSTALL.COM", "QZ5M120A.SYS"}),
         .run_in = "RUV",
         .out = until_copying(MSDOS_5, "120") + error_line(open_infile(COMPANION)),
         .status = 1,
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", new_120), folder("RUV")} +
                    in_folder("RUV", dist_of({"INSTALL.COM", "QZ5M120A.SYS"}))},
        // Folders whose names begin with RUV are other folders: the copies are made.
        {.name = "run_from_c_ruvdisk", .run_in = "RUVDISK", .out = done_120,
         .c_after = fresh_install() + std::vector<disk_entry>{folder("RUVDISK")} +
                    in_folder("RUVDISK", sample_dist())},
        {.name = "run_from_c_ruv2", .run_in = "RUV2", .out = done_120,
         .c_after = fresh_install() + std::vector<disk_entry>{folder("RUV2")} +
                    in_folder("RUV2", sample_dist())},
        // Run from another folder of drive C, the copies are made as from the floppy.
        {.name = "run_from_another_folder_of_c", .run_in = "DIST", .out = done_120,
         .c_after = fresh_install() + std::vector<disk_entry>{folder("DIST")} +
                    in_folder("DIST", sample_dist())},
        // The driver's copy does not fit: what was written of it is deleted.
        {.name = "drive_c_full_for_the_driver", .sim_options = {"--disk-free", "20000"},
         .out = until_copying(MSDOS_5, "120") +
                error_line(write_outfile(DRIVER_DEST)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV")},
         .model_only = "the free space of drive C is a setting of the model"},
        {.name = "empty_driver_and_companion_of_two_chunks",
         .dist = dist_of({"INSTALL.COM"}, {text("QZ5M120A.SYS", ""),
                                           text("RUVIN120.COM", std::string(61440, 'c'))}),
         .out = done_120,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV"),
                     text("RUV/QZ5M120A.SYS", ""),
                     text("RUV/RUVIN120.COM", std::string(61440, 'c'))}},

        // Finding the driver.
        {.name = "hidden_driver_not_found",
         .dist = dist_of({"INSTALL.COM", "RUVIN120.COM"},
                         {copy_of("QZ5M120A.SYS", "QZ5M120A.SYS", hidden)}),
         .out = not_found_5m, .status = 1, .model_only = NO_HIDDEN_OR_SYSTEM},
        // The host lists QZ5M240B.SYS first (created first); DOS's directory order is by name on
        // the model and in DOSBox's cache of a mounted folder alike.
        {.name = "two_drivers_first_in_directory_order",
         .dist = dist_of({"INSTALL.COM"}, {text("QZ5M240B.SYS", "second driver"),
                                           copy_of("QZ5M120A.SYS", "QZ5M120A.SYS"),
                                           copy_of("RUVIN120.COM", "RUVIN120.COM"),
                                           text("RUVIN240.COM", "second companion")}),
         .out = done_120, .c_after = fresh_install()},
        {.name = "lower_case_host_names",
         .dist = dist_of({"INSTALL.COM"}, {copy_of("qz5m120a.sys", "QZ5M120A.SYS"),
                                           copy_of("ruvin120.com", "RUVIN120.COM")}),
         .out = done_120, .c_after = fresh_install()},
        {.name = "short_base_name_only",
         .dist = dist_of({"INSTALL.COM", "RUVIN120.COM"}, {text("QZ5M12.SYS", "short")}),
         .out = not_found_5m, .status = 1},
        {.name = "short_base_name_passed_over",
         .dist = dist_of({"INSTALL.COM"}, {text("QZ5M12.SYS", "short"),
                                           text("QZ5M240B.SYS", "driver 240"),
                                           text("RUVIN240.COM", "companion 240")}),
         .out = completed(MSDOS_5, "240"),
         .c_after = {text("CONFIG.SYS", new_config("qz5m240B.sys")), folder("RUV"),
                     text("RUV/QZ5M240B.SYS", "driver 240"),
                     text("RUV/RUVIN240.COM", "companion 240")}},
        {.name = "percent_signs_in_the_name",
         .dist = dist_of({"INSTALL.COM"}, {text("QZ5M%D%X.SYS", "driver"),
                                           text("RUVIN%D%.COM", "companion")}),
         .out = completed(MSDOS_5, "%D%"),
         .c_after = {text("CONFIG.SYS", new_config("qz5m%D%X.sys")), folder("RUV"),
                     text("RUV/QZ5M%D%X.SYS", "driver"), text("RUV/RUVIN%D%.COM", "companion")}},

        // The command line and the floppy change nothing. (install-sim gives the installer no
        // command line: on the model these rows are the plain run.)
        {.name = "arguments_change_nothing",
         .args = {"/Q", "C:\\ELSEWHERE", "-force", "qz6d120A.sys"},
         .out = done_120, .c_after = fresh_install()},
        {.name = "from_the_floppy_image", .floppy = true,
         .out = done_120, .c_after = fresh_install()},

        // What DOS refuses. It creates over a plain file only: a hidden or system file of the
        // name keeps its bytes and attributes, and the open fails; it can still be read.
        {.name = "hidden_config", .c_before = {text("CONFIG.SYS", "files=30\r\n", hidden)},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = {text("CONFIG.SYS", "files=30\r\n", hidden),
                     text("~TMP.SYS", "files=30\r\n" + DEVICE_120)},
         .model_only = NO_HIDDEN_OR_SYSTEM},
        {.name = "system_config", .c_before = {text("CONFIG.SYS", "files=30\r\n", system_file)},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = {text("CONFIG.SYS", "files=30\r\n", system_file),
                     text("~TMP.SYS", "files=30\r\n" + DEVICE_120)},
         .model_only = NO_HIDDEN_OR_SYSTEM},
        {.name = "hidden_system_temp_file",
         .c_before = {text("CONFIG.SYS", "files=30\r\n"),
                      text("~TMP.SYS", "old", hidden | system_file)},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = {text("CONFIG.SYS", "files=30\r\n"),
                     text("~TMP.SYS", "old", hidden | system_file)},
         .model_only = NO_HIDDEN_OR_SYSTEM},
        {.name = "hidden_driver_copy", .c_before = {text("RUV/QZ5M120A.SYS", "old", hidden)},
         .out = until_copying(MSDOS_5, "120") + error_line(open_outfile(DRIVER_DEST)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV"),
                     text("RUV/QZ5M120A.SYS", "old", hidden)},
         .model_only = NO_HIDDEN_OR_SYSTEM},
        {.name = "system_companion_copy",
         .c_before = {text("RUV/RUVIN120.COM", "old", system_file)},
         .out = until_copying(MSDOS_5, "120") + error_line(open_outfile(COMPANION_DEST)),
         .status = 1,
         .c_after = {text("CONFIG.SYS", new_120), folder("RUV"),
                     copy_of("RUV/QZ5M120A.SYS", "QZ5M120A.SYS"),
                     text("RUV/RUVIN120.COM", "old", system_file)},
         .model_only = NO_HIDDEN_OR_SYSTEM},
        // A full root directory takes no new file or directory; a subdirectory grows.
        {.name = "full_root_no_temp_file",
         .c_before = std::vector<disk_entry>{text("CONFIG.SYS", "files=30\r\n")} +
                     root_fillers(FREE_ROOT_ENTRIES - 1),
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = std::vector<disk_entry>{text("CONFIG.SYS", "files=30\r\n")} +
                    root_fillers(FREE_ROOT_ENTRIES - 1),
         .model_only = NO_FIXED_ROOT},
        {.name = "full_root_no_new_config", .c_before = root_fillers(FREE_ROOT_ENTRIES),
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1, .c_after = root_fillers(FREE_ROOT_ENTRIES),
         .model_only = NO_FIXED_ROOT},
        // ~TMP.SYS takes the last entry: the new CONFIG.SYS, written beside the old one before
        // it takes its name, finds none, and CONFIG.SYS stays as it was.
        {.name = "root_full_after_the_temp_file",
         .c_before = std::vector<disk_entry>{text("CONFIG.SYS", "files=30\r\n")} +
                     root_fillers(FREE_ROOT_ENTRIES - 2),
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = rewritten("files=30\r\n", "files=30\r\n" + DEVICE_120) +
                    root_fillers(FREE_ROOT_ENTRIES - 2),
         .model_only = NO_FIXED_ROOT},
        // The new file takes the last entry, and gives it back to c:\ruv with the old one's.
        {.name = "root_full_after_the_new_config",
         .c_before = std::vector<disk_entry>{text("CONFIG.SYS", "files=30\r\n")} +
                     root_fillers(FREE_ROOT_ENTRIES - 3),
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + "files=30\r\n" + DEVICE_120,
                              "files=30\r\n" + DEVICE_120) +
                    copies_120 + root_fillers(FREE_ROOT_ENTRIES - 3),
         .model_only = NO_FIXED_ROOT},
        {.name = "full_root_existing_ruv_grows",
         .c_before = std::vector<disk_entry>{text("CONFIG.SYS", "files=30\r\n"),
                                             text("~TMP.SYS", "old")} +
                     many_files_in_ruv(70) + root_fillers(FREE_ROOT_ENTRIES - 4),
         .out = done_120,
         .c_after = rewritten(SHARE_LINE + "files=30\r\n" + DEVICE_120,
                              "files=30\r\n" + DEVICE_120) +
                    many_files_in_ruv(70) + copies_120 + root_fillers(FREE_ROOT_ENTRIES - 4),
         .model_only = NO_FIXED_ROOT},
        {.name = "root_of_three_entries", .c_before = {text("CONFIG.SYS", "files=30\r\n")},
         .sim_options = {"--root-entries", "3"},
         .out = until_capacity(MSDOS_5, "120") + error_line(OPEN_OUTFILE_ON_C),
         .status = 1,
         .c_after = rewritten("files=30\r\n", "files=30\r\n" + DEVICE_120),
         .model_only = NO_FIXED_ROOT,
         .not_on_dos = "the size of the root directory is a setting of the model; "
                       "the kernels' drive C has a FAT16 hard disk's 512 entries"},
    };
    // clang-format on
}

// gtest prints a row by its name.
void PrintTo(const scenario &s, std::ostream *out) {
    *out << s.name;
}

std::vector<scenario> dosbox_scenarios() {
    std::vector<scenario> rows;
    for (const scenario &s : scenarios())
        if (!s.model_only) rows.push_back(s);
    return rows;
}

std::vector<scenario> dos_scenarios() {
    std::vector<scenario> rows;
    for (const scenario &s : scenarios())
        if (!s.not_on_dos) rows.push_back(s);
    return rows;
}

// ---- Setting up, running and looking at drive C ----

void create(const std::string &root, const disk_entry &f) {
    std::string path = root + "/" + f.path;
    if (f.path.back() == '/') {
        make_dir(path);
        return;
    }
    make_dir(fs::path(path).parent_path());
    write_file(path, contents(f));
    set_host_attributes(path, letters(f.attributes));
}

void create_all(const std::string &root, const std::vector<disk_entry> &files) {
    make_dir(root);
    for (const disk_entry &f : files)
        create(root, f);
}

// Drive C as read_drive gives it: every folder (path ending in "/") and file, with the bytes; a
// file with attributes under its path and its letters, "CONFIG.SYS [H]".
using snapshot = std::map<std::string, std::string>;

snapshot expected_snapshot(const std::vector<disk_entry> &files) {
    snapshot s;
    for (const disk_entry &f : files)
        s[with_attributes(f.path, letters(f.attributes))] = contents(f);
    return s;
}

// Bytes shown with their control characters visible, cut after `limit` characters.
std::string visible(const std::string &bytes, size_t limit = 400) {
    std::ostringstream out;
    for (size_t i = 0; i < bytes.size() && i < limit; i++) {
        unsigned char c = (unsigned char)bytes[i];
        if (c == '\r')
            out << "\\r";
        else if (c == '\n')
            out << "\\n\n";
        else if (c == '\t')
            out << "\\t";
        else if (c == '\\')
            out << "\\\\";
        else if (c < 32 || c >= 127)
            out << "\\x" << std::hex << (int)c << std::dec;
        else
            out << (char)c;
    }
    if (bytes.size() > limit) out << "... (" << bytes.size() << " bytes)";
    return out.str();
}

// What differs between two drive C snapshots, or "" when they are equal.
std::string differences(const snapshot &expected, const snapshot &actual) {
    std::ostringstream out;
    for (const auto &[path, bytes] : expected) {
        auto it = actual.find(path);
        if (it == actual.end())
            out << "missing: " << path << "\n";
        else if (it->second != bytes)
            out << "differs: " << path << "\n  expected " << bytes.size() << " bytes:\n"
                << visible(bytes) << "\n  actual " << it->second.size() << " bytes:\n"
                << visible(it->second) << "\n";
    }
    for (const auto &[path, bytes] : actual)
        if (!expected.count(path))
            out << "unexpected: " << path << " (" << bytes.size() << " bytes)\n";
    return out.str();
}

struct outcome {
    run_result result;
    snapshot drive_c;
};

// Sets the row's distribution and drive C up under `root` and runs it on the model.
// The folder the program runs from: the distribution's, or its folder on drive C.
std::string prepare(const scenario &s, const std::string &drive_c, const std::string &dist) {
    create_all(drive_c, s.c_before);
    if (!s.run_in) {
        create_all(dist, s.dist);
        return dist;
    }
    create_all(drive_c + "/" + s.run_in, s.dist);
    make_dir(dist); // an empty drive A
    return drive_c + "/" + s.run_in;
}

// The write of the copy back that the row cuts short, found in a run of the row without the fault:
// its number among the model's counted calls (install-sim's --fail-call) and among the writes
// to files (dos-run's --fail-write).
struct copy_back_write {
    std::string call, file_write;
};

copy_back_write find_copy_back_write(const scenario &s) {
    temp_dir root;
    std::string cwd = prepare(s, root / "c", root / "dist");
    run_result run =
        run_sim(cwd, {"--drive-c", root / "c", "--dos-version", s.dos_version, "--trace-calls"});
    std::istringstream lines(run.err);
    std::string line;
    int file_writes = 0, copy_back_writes = -1; // -1: before the copy back's create
    while (std::getline(lines, line)) {
        if (line.find(": create c:\\~cfgnew.sys") != std::string::npos) copy_back_writes = 0;
        if (line.find(": write ") == std::string::npos) continue;
        file_writes++;
        if (copy_back_writes >= 0 && ++copy_back_writes == s.cut_copy_back_write)
            return {line.substr(5, line.find(':') - 5), std::to_string(file_writes)};
    }
    throw std::runtime_error("the copy back has no write " + std::to_string(s.cut_copy_back_write) +
                             ":\n" + run.err);
}

outcome run_on_model(const scenario &s, const temp_dir &root) {
    std::string cwd = prepare(s, root / "model-c", root / "dist");
    std::vector<std::string> options = {"--drive-c", root / "model-c", "--dos-version",
                                        s.dos_version};
    options.insert(options.end(), s.sim_options.begin(), s.sim_options.end());
    if (s.cut_copy_back_write)
        options.insert(options.end(), {"--fail-call", find_copy_back_write(s).call});
    run_result result;
    for (int i = 0; i < s.runs; i++)
        result = run_sim(cwd, options);
    return {result, read_drive(root / "model-c")};
}

outcome run_under_dosbox(const scenario &s, const temp_dir &root) {
    prepare(s, root / "dosbox-c", root / "dosbox-a");
    std::string dist = s.floppy ? build_dir() + "/ruvdisk.img" : root / "dosbox-a";
    // A fixed, high speed: the run's emulated time then passes quickly.
    std::vector<std::string> extra = {"--cycles", "200000"};
    if (s.run_in) extra.insert(extra.end(), {"--cwd", std::string("C:\\") + s.run_in});
    if (!s.args.empty()) {
        extra.push_back("--");
        extra.insert(extra.end(), s.args.begin(), s.args.end());
    }
    run_result result;
    for (int i = 0; i < s.runs; i++)
        result = run_dosbox(dist, root / "dosbox-c", s.dos_version, extra);
    return {result, read_drive(root / "dosbox-c")};
}

// dos-run's options for the row: the files' attributes (the distribution's on drive A, or in
// its folder of drive C), the model's free space, the write cut short, the folder the program
// runs from.
std::vector<std::string> dos_run_options(const scenario &s) {
    std::vector<std::string> options;
    auto attributes = [&](const disk_entry &f, const std::string &where) {
        if (f.attributes != plain)
            options.insert(options.end(),
                           {"--attrib", where + f.path + "=" + letters(f.attributes)});
    };
    for (const disk_entry &f : s.c_before)
        attributes(f, "C:");
    for (const disk_entry &f : s.dist)
        attributes(f, s.run_in ? std::string("C:") + s.run_in + "/" : "A:");
    for (size_t i = 0; i < s.sim_options.size(); i += 2) {
        const std::string &option = s.sim_options[i];
        const std::string value = i + 1 < s.sim_options.size() ? s.sim_options[i + 1] : "";
        if (option == "--disk-free")
            options.insert(options.end(), {"--free", value});
        else if (option != "--cluster-size" || value != "2048") // drive C's clusters are 2 KB
            throw std::runtime_error("install-sim option " + option + " " + value +
                                     " has no dos-run form: give the row a not_on_dos reason");
    }
    if (s.cut_copy_back_write)
        options.insert(options.end(), {"--fail-write", find_copy_back_write(s).file_write});
    if (s.run_in) options.insert(options.end(), {"--cwd", std::string("C:\\") + s.run_in});
    if (!s.args.empty()) {
        options.push_back("--");
        options.insert(options.end(), s.args.begin(), s.args.end());
    }
    return options;
}

outcome run_on_kernel(dos_kernel kernel, const scenario &s, const temp_dir &root) {
    const std::string name = kernel_name(kernel);
    prepare(s, root / (name + "-c"), root / (name + "-a"));
    std::string dist = s.floppy ? build_dir() + "/ruvdisk.img" : root / (name + "-a");
    std::vector<std::string> options = dos_run_options(s);
    run_result result;
    for (int i = 0; i < s.runs; i++)
        result = run_dos(kernel, dist, root / (name + "-c"), s.dos_version, options);
    return {result, read_drive(root / (name + "-c"))};
}

void expect_outcome(const scenario &s, const outcome &o, const char *where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(visible(s.out, 100000), visible(o.result.out, 100000)) << "standard output";
    EXPECT_EQ(s.status, o.result.status) << "exit status; standard error: " << o.result.err;
    std::string diff = differences(expected_snapshot(s.c_after), o.drive_c);
    EXPECT_TRUE(diff.empty()) << "drive C:\n" << diff;
}

std::string row_name(const testing::TestParamInfo<scenario> &info) {
    return info.param.name;
}

class installer_on_model : public testing::TestWithParam<scenario> {};
class installer_under_dosbox : public testing::TestWithParam<scenario> {};
class installer_under_msdos : public testing::TestWithParam<scenario> {};
class installer_under_freedos : public testing::TestWithParam<scenario> {};

TEST_P(installer_on_model, scenario) {
    const scenario &s = GetParam();
    temp_dir root;
    expect_outcome(s, run_on_model(s, root), "on the model");
}

// The model is the reference: a run on an emulator must agree with it byte for byte, and both
// with the row.
void expect_as_on_model(const scenario &s,
                        const std::function<outcome(const scenario &, const temp_dir &)> &run_there,
                        const std::string &where) {
    temp_dir root;
    outcome model = run_on_model(s, root);
    outcome there = run_there(s, root);
    EXPECT_EQ(visible(model.result.out, 100000), visible(there.result.out, 100000))
        << "standard output, model then " << where;
    EXPECT_EQ(model.result.status, there.result.status) << "exit status, model then " << where;
    std::string diff = differences(model.drive_c, there.drive_c);
    EXPECT_TRUE(diff.empty()) << "drive C, model as expected, " << where << " as actual:\n" << diff;
    expect_outcome(s, there, where.c_str());
}

TEST_P(installer_under_dosbox, scenario) {
    expect_as_on_model(GetParam(), run_under_dosbox, "DOSBox");
}

// The real DOS kernels under QEMU, drive C a FAT16 disk image.
void expect_on_kernel_as_on_model(dos_kernel kernel, const scenario &s) {
    expect_as_on_model(
        s,
        [kernel](const scenario &row, const temp_dir &root) {
            return run_on_kernel(kernel, row, root);
        },
        kernel_title(kernel));
}

TEST_P(installer_under_msdos, scenario) {
    expect_on_kernel_as_on_model(dos_kernel::msdos, GetParam());
}

TEST_P(installer_under_freedos, scenario) {
    expect_on_kernel_as_on_model(dos_kernel::freedos, GetParam());
}

INSTANTIATE_TEST_SUITE_P(, installer_on_model, testing::ValuesIn(scenarios()), row_name);
INSTANTIATE_TEST_SUITE_P(, installer_under_dosbox, testing::ValuesIn(dosbox_scenarios()), row_name);
INSTANTIATE_TEST_SUITE_P(, installer_under_msdos, testing::ValuesIn(dos_scenarios()), row_name);
INSTANTIATE_TEST_SUITE_P(, installer_under_freedos, testing::ValuesIn(dos_scenarios()), row_name);

} // namespace
