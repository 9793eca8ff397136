// The installer when DOS fails it: one run per counted DOS call of a complete installation, with
// that call failed (--fail-call), and runs on a drive C that fills up (--disk-free). A run is
// judged by its exit status and by what it leaves on drive C:
// - status 0: CONFIG.SYS is the new file and both copies are in c:\RUV, whole;
// - status 1: an error was reported; CONFIG.SYS is the old file (or none, as before the run)
//   until the new file has taken its name, the new one after;
// - a copy in c:\RUV is absent or whole; c:\~CFGOLD.SYS, when a failed call left it, holds the
//   old file whole beside the new one.
// Nothing else is ever on drive C: no file written under a temporary name is left.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "harness.h"

using namespace faults;

namespace {

// ---- The two ways a run meets drive C ----

struct scenario {
    const char *name;
    bool has_config;
    bool older_copies = false; // c:\RUV holds copies of an earlier installation
    bool from_ruv = false;     // the distribution is copied to c:\RUV and run from there
    // An earlier run cut short left ~TMP.SYS, ~CFGNEW.SYS and c:\RUV\QZ5M120A.NEW, which the run
    // deletes before it writes.
    bool leftovers = false;
};
const scenario REWRITE{"rewrite", true};    // an existing CONFIG.SYS is rewritten
const scenario NEW_FILE{"new_file", false}; // there is none: it is created
const scenario REINSTALL{"reinstall", true, true};
const scenario FROM_RUV{"from_c_ruv", true, false, true};
const scenario AFTER_A_CUT{"after_a_cut", true, true, false, true};
void PrintTo(const scenario &s, std::ostream *out) {
    *out << s.name;
}

const long long CLUSTER = 2048; // install-sim's default cluster size

// An old driver line among other lines, several 512-byte stream blocks, a last line without a
// line end; 4090 bytes, so that the old file takes two clusters and the new one, 26 bytes longer
// for its SHARE line, three.
std::string original_config() {
    std::string text = "FILES=30\r\nDEVICE=C:\\RUV\\QZ5M080A.SYS\r\nBUFFERS=15\r\n";
    for (int i = 0; text.size() < 4000; i++)
        text += "rem line " + std::to_string(i) + " of the remarks that fill several blocks\r\n";
    return text + "rem end" + std::string(4090 - 7 - text.size(), '.');
}
// c:\~TMP.SYS after the first pass: the device line in place of the old one.
std::string filtered_config() {
    std::string config = original_config();
    const std::string old_line = "DEVICE=C:\\RUV\\QZ5M080A.SYS\r\n";
    return config.replace(config.find(old_line), old_line.size(), DEVICE_LINE);
}
std::string expected_config(const scenario &s) {
    return s.has_config ? SHARE_LINE + filtered_config() : NEW_CONFIG;
}

// An earlier installation's copy of a file of the distribution.
std::string older_copy(const std::string &name) {
    return "older copy of " + name + "\r\n";
}

// What a cut left under the installer's names.
const std::string LEFTOVER = "text a cut left\r\nDEVICE=C:\\OLD\\QZ5M040A.SYS\r\n";

// A leftover, as it was, that a failed run had not deleted yet.
bool leftover_kept(const scenario &s, const std::string &path) {
    return s.leftovers && read_file(path) == LEFTOVER;
}

// The folder the run starts from: the distribution's, or c:\RUV holding a copy of it.
std::string prepare_drive(const scenario &s, const std::string &drive) {
    if (s.has_config) write_file(drive + "/CONFIG.SYS", original_config());
    if (s.from_ruv) {
        make_dir(drive + "/RUV");
        for (const std::string &name : list_dir(sample_dist()))
            copy_file(sample_dist() + "/" + name, drive + "/RUV/" + name);
        return drive + "/RUV";
    }
    if (s.older_copies) {
        make_dir(drive + "/RUV");
        for (const char *name : {"QZ5M120A.SYS", "RUVIN120.COM"})
            write_file(drive + "/RUV/" + name, older_copy(name));
    }
    if (s.leftovers) {
        for (const char *name : {"~TMP.SYS", "~CFGNEW.SYS", "RUV/QZ5M120A.NEW"})
            write_file(drive + "/" + name, LEFTOVER);
    }
    return sample_dist();
}

// ---- What a run may leave on drive C ----

enum config_state { ORIGINAL, NEW, OTHER };

config_state state_of_config(const scenario &s, const std::string &drive) {
    std::string path = drive + "/CONFIG.SYS";
    if (!file_exists(path)) return s.has_config ? OTHER : ORIGINAL;
    std::string bytes = read_file(path);
    if (s.has_config && bytes == original_config()) return ORIGINAL;
    return bytes == expected_config(s) ? NEW : OTHER;
}

std::string drive_listing(const std::string &drive) {
    std::ostringstream out;
    for (const char *name : {"CONFIG.SYS", "~TMP.SYS", "~CFGOLD.SYS"}) {
        std::string path = drive + "/" + name;
        out << name << ": " << (file_exists(path) ? escaped(read_file(path)) : "(absent)") << "\n";
    }
    return out.str();
}

bool reports_an_error(const std::string &out) {
    return out.find("*** ERROR: ") != std::string::npos || out.rfind(NOT_FOUND_LINE, 0) == 0;
}

// The checks of every run. `wanted`: the state CONFIG.SYS must be in, or OTHER for any state
// that a failed run may leave.
void check_run(const scenario &s, const run_result &run, const std::string &drive,
               config_state wanted = OTHER) {
    SCOPED_TRACE("stdout:\n" + escaped(run.out) + "\n" + drive_listing(drive));
    ASSERT_TRUE(run.status == 0 || run.status == 1) << "exit status " << run.status;
    config_state config = state_of_config(s, drive);
    bool temp_filtered =
        file_exists(drive + "/~TMP.SYS") && read_file(drive + "/~TMP.SYS") == filtered_config();
    if (run.status == 0) {
        EXPECT_EQ(config, NEW) << "a completed run";
        for (const char *name : {"QZ5M120A.SYS", "RUVIN120.COM"})
            EXPECT_TRUE(file_exists(drive + "/RUV/" + name)) << name << " not copied";
        if (s.has_config) {
            EXPECT_TRUE(temp_filtered) << "~TMP.SYS after a completed run";
        }
    } else {
        EXPECT_TRUE(reports_an_error(run.out)) << "a failed run without an error line";
        if (wanted != OTHER) {
            EXPECT_EQ(config, wanted);
        }
        EXPECT_NE(config, OTHER) << "CONFIG.SYS is neither the old file nor the new one";
    }
    // A backup left behind by a failed call after the new file took its name.
    bool backup = file_exists(drive + "/~CFGOLD.SYS");
    if (backup) {
        EXPECT_EQ(config, NEW) << "~CFGOLD.SYS beside a CONFIG.SYS that is not the new file";
        EXPECT_TRUE(s.has_config && read_file(drive + "/~CFGOLD.SYS") == original_config())
            << "~CFGOLD.SYS is not the old file";
    }

    for (const std::string &name : list_dir(drive)) {
        bool known =
            name == "CONFIG.SYS" || name == "RUV" ||
            (s.has_config && (name == "~TMP.SYS" || name == "~CFGOLD.SYS")) ||
            (name == "~CFGNEW.SYS" && run.status != 0 && leftover_kept(s, drive + "/" + name));
        EXPECT_TRUE(known) << "unexpected entry on drive C: " << name;
    }
    if (!file_exists(drive + "/RUV")) return;
    // A copy is absent, the earlier installation's whole, or identical to its source; the
    // earlier one may wait as NAME.OLD beside the new copy. A copy of an earlier installation is
    // never gone without the new one in its place.
    for (const char *name : {"QZ5M120A", "RUVIN120"}) {
        std::string ext = std::string(name) == "QZ5M120A" ? ".SYS" : ".COM";
        std::string copy = drive + "/RUV/" + name + ext;
        if (s.older_copies) {
            EXPECT_TRUE(file_exists(copy)) << "c:\\RUV\\" << name << ext << " gone";
        }
        if (file_exists(drive + "/RUV/" + name + ".OLD")) {
            EXPECT_TRUE(s.older_copies && read_file(drive + "/RUV/" + name + ".OLD") ==
                                              older_copy(std::string(name) + ext))
                << name << ".OLD is not the earlier installation's copy";
            EXPECT_TRUE(file_exists(copy) &&
                        read_file(copy) == read_file(sample_dist() + "/" + name + ext))
                << name << ".OLD beside a copy that is not the new one";
        }
    }
    for (const std::string &name : list_dir(drive + "/RUV")) {
        bool dist_file = s.from_ruv && file_exists(sample_dist() + "/" + name);
        if (name == "QZ5M120A.OLD" || name == "RUVIN120.OLD") continue;
        if (name == "QZ5M120A.NEW" && run.status != 0 && leftover_kept(s, drive + "/RUV/" + name))
            continue;
        if (name != "QZ5M120A.SYS" && name != "RUVIN120.COM" && !dist_file) {
            ADD_FAILURE() << "unexpected entry in c:\\RUV: " << name;
            continue;
        }
        std::string bytes = read_file(drive + "/RUV/" + name);
        bool older = s.older_copies && run.status != 0 && bytes == older_copy(name);
        EXPECT_TRUE(older || bytes == read_file(sample_dist() + "/" + name))
            << "c:\\RUV\\" << name << " differs from its source";
    }
}

// ---- The trace of counted calls ----

struct traced_call {
    std::string line; // "call N: NAME DETAIL", without " (failed)"
    bool failed;
};

std::vector<traced_call> parse_trace(const std::string &err) {
    std::vector<traced_call> calls;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("call ", 0) != 0) continue;
        bool failed = ends_with(line, " (failed)");
        if (failed) line.resize(line.size() - 9);
        calls.push_back({line, failed});
    }
    return calls;
}

size_t index_of(const std::vector<traced_call> &trace, const std::string &what) {
    for (size_t i = 0; i < trace.size(); i++)
        if (trace[i].line.find(": " + what) != std::string::npos) return i;
    return trace.size();
}

long long clusters_of(long long bytes) {
    return (bytes + CLUSTER - 1) / CLUSTER;
}

// A complete run without any fault: its calls, and the clusters that its files take.
struct reference {
    std::vector<traced_call> trace;
    std::string out;
    long long original, temp, config, driver, companion; // clusters
    long long needed; // clusters free before the run that a complete run uses up
};

reference reference_run(const scenario &s) {
    temp_dir drive;
    std::string from = prepare_drive(s, drive.path());
    run_result run = run_sim(from, {"--drive-c", drive.path(), "--trace-calls"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(escaped(run.out), escaped(COMPLETED));
    check_run(s, run, drive.path());
    reference r;
    r.trace = parse_trace(run.err);
    r.out = run.out;
    auto clusters = [&](const std::string &name) {
        return file_exists(drive / name) ? clusters_of((long long)read_file(drive / name).size())
                                         : 0;
    };
    r.original = s.has_config ? clusters_of((long long)original_config().size()) : 0;
    r.temp = clusters("~TMP.SYS");
    r.config = clusters("CONFIG.SYS");
    r.driver = clusters("RUV/QZ5M120A.SYS");
    r.companion = clusters("RUV/RUVIN120.COM");
    const long long ruv_folder = 1;
    // The new CONFIG.SYS is written while the old one stands; the copies come after.
    r.needed = std::max(r.temp + r.config,
                        r.temp + r.config - r.original + ruv_folder + r.driver + r.companion);
    return r;
}

// ---- The sweep ----

// install-sim's --write-fault: the last one is the default, for the calls that are no write.
const char *const WRITE_FAULTS[] = {"nothing", "part", "disk-fills"};

// `out` is `full` with at most one block of 512 bytes left out somewhere.
bool one_block_lost(const std::string &full, const std::string &out) {
    size_t same = 0;
    while (same < out.size() && same < full.size() && out[same] == full[same])
        same++;
    return out.size() <= full.size() && full.size() - out.size() <= 512 &&
           ends_with(full, out.substr(same));
}

class fault_sweep : public testing::TestWithParam<scenario> {};

TEST_P(fault_sweep, every_counted_call_failed_once) {
    const scenario &s = GetParam();
    reference ref = reference_run(s);
    ASSERT_GT(ref.trace.size(), 20u);
    ASSERT_LT(index_of(ref.trace, "version"), index_of(ref.trace, "find"));
    ASSERT_LT(0u, index_of(ref.trace, "version")) << "the logo's calls are missing";
    if (s.has_config) {
        ASSERT_LT(index_of(ref.trace, "diskfree"), ref.trace.size());
    }

    // CONFIG.SYS is the old file until the new one has taken its name (a failed rename of it
    // gives the old one its name back), the new one after.
    size_t config_in_place = index_of(ref.trace, "rename c:\\~cfgtmp.sys c:\\config.sys");
    if (s.has_config)
        config_in_place = index_of(ref.trace, "rename c:\\~cfgnew.sys c:\\config.sys");
    ASSERT_LT(config_in_place, ref.trace.size());
    if (s.from_ruv) {
        ASSERT_LT(index_of(ref.trace, "curdir"), ref.trace.size()) << "no current directory asked";
    }
    for (size_t n = 1; n <= ref.trace.size() + 1; n++) {
        std::string what = n <= ref.trace.size() ? ref.trace[n - 1].line : "beyond the last call";
        // A write fails in each of the ways DOS fails one.
        bool write = what.find(": write ") != std::string::npos;
        std::vector<std::string> hows(write ? std::begin(WRITE_FAULTS) : std::end(WRITE_FAULTS) - 1,
                                      std::end(WRITE_FAULTS));
        for (const std::string &how : hows) {
            SCOPED_TRACE("--fail-call " + std::to_string(n) + " --write-fault " + how + ": " +
                         what);
            temp_dir drive;
            std::string from = prepare_drive(s, drive.path());
            run_result run =
                run_sim(from, {"--drive-c", drive.path(), "--trace-calls", "--fail-call",
                               std::to_string(n), "--write-fault", how});
            std::vector<traced_call> trace = parse_trace(run.err);
            if (n <= ref.trace.size()) {
                // Up to the failed call the run is the reference run.
                ASSERT_GE(trace.size(), n);
                for (size_t i = 0; i < n; i++)
                    ASSERT_EQ(trace[i].line, ref.trace[i].line);
                EXPECT_TRUE(trace[n - 1].failed);
            } else {
                EXPECT_EQ(trace.size(), ref.trace.size());
                EXPECT_EQ(run.status, 0);
            }
            // A write-out that fails may leave what came before it off the disk, a delete that
            // fails its clusters freed under an entry still there: the run ends.
            if (what.find(": flush") != std::string::npos) {
                EXPECT_EQ(run.status, 1) << "a failed write-out taken for success";
            }
            if (what.find(": delete ") != std::string::npos) {
                EXPECT_EQ(run.status, 1) << "a failed delete taken for success";
            }
            if (what.find(": write handle 1") != std::string::npos) {
                // Standard output loses what that write held, and nothing after it.
                EXPECT_EQ(run.status, 0);
                EXPECT_TRUE(one_block_lost(ref.out, run.out)) << "standard output:\n"
                                                              << escaped(run.out);
            }
            check_run(s, run, drive.path(), n - 1 <= config_in_place ? ORIGINAL : NEW);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, fault_sweep,
                         testing::Values(REWRITE, NEW_FILE, REINSTALL, FROM_RUV, AFTER_A_CUT),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Drive C filling up ----

struct disk_row {
    const char *name;
    scenario s;
    long long (*free_clusters)(const reference &);
    int status;
    config_state config;
    bool driver_copied, companion_copied;
};

// Clusters that the new CONFIG.SYS takes from the free ones once it is in place, and those it
// needs while it is written, the old file and ~TMP.SYS standing beside it.
long long config_done(const reference &r) {
    return r.temp + r.config - r.original;
}
long long config_written(const reference &r) {
    return r.temp + r.config;
}

const disk_row DISK_ROWS[] = {
    {"nothing_free", REWRITE, [](const reference &) { return 0LL; }, 1, ORIGINAL, false, false},
    {"temp_file_a_cluster_short", REWRITE, [](const reference &r) { return r.temp - 1; }, 1,
     ORIGINAL, false, false},
    // ~TMP.SYS fits; the new file does not fit beside the old one.
    {"new_config_a_cluster_short", REWRITE,
     [](const reference &r) { return config_written(r) - 1; }, 1, ORIGINAL, false, false},
    {"new_config_just_fits", REWRITE, config_written, 1, NEW, false, false},
    {"driver_a_cluster_short", REWRITE,
     [](const reference &r) { return config_done(r) + 1 + r.driver - 1; }, 1, NEW, false, false},
    {"companion_a_cluster_short", REWRITE, [](const reference &r) { return r.needed - 1; }, 1, NEW,
     true, false},
    {"just_enough", REWRITE, [](const reference &r) { return r.needed; }, 0, NEW, true, true},
    {"new_file_nothing_free", NEW_FILE, [](const reference &) { return 0LL; }, 1, ORIGINAL, false,
     false},
    {"new_file_config_fits_folder_does_not", NEW_FILE, [](const reference &r) { return r.config; },
     1, NEW, false, false},
    {"new_file_companion_a_cluster_short", NEW_FILE,
     [](const reference &r) { return r.needed - 1; }, 1, NEW, true, false},
    {"new_file_just_enough", NEW_FILE, [](const reference &r) { return r.needed; }, 0, NEW, true,
     true},
};

void PrintTo(const disk_row &row, std::ostream *out) {
    *out << row.name;
}

class disk_full : public testing::TestWithParam<disk_row> {};

TEST_P(disk_full, run_on_a_drive_that_fills_up) {
    const disk_row &row = GetParam();
    reference ref = reference_run(row.s);
    if (row.s.has_config) {
        // The rows above rely on these sizes.
        ASSERT_EQ(ref.original, 2);
        ASSERT_EQ(ref.temp, 2);
        ASSERT_EQ(ref.config, 3);
    }
    long long free_bytes = row.free_clusters(ref) * CLUSTER;
    SCOPED_TRACE("--disk-free " + std::to_string(free_bytes) + " (a complete run needs " +
                 std::to_string(ref.needed) + " clusters)");
    temp_dir drive;
    prepare_drive(row.s, drive.path());
    run_result run = run_sim(
        sample_dist(), {"--drive-c", drive.path(), "--disk-free", std::to_string(free_bytes)});
    EXPECT_EQ(run.status, row.status);
    check_run(row.s, run, drive.path(), row.config);
    EXPECT_EQ(state_of_config(row.s, drive.path()), row.config);
    EXPECT_EQ(file_exists(drive / "RUV/QZ5M120A.SYS"), row.driver_copied);
    EXPECT_EQ(file_exists(drive / "RUV/RUVIN120.COM"), row.companion_copied);
    // Refused before CONFIG.SYS was emptied: the first pass's text waits in ~TMP.SYS.
    if (row.s.has_config && row.config == ORIGINAL && ref.temp <= row.free_clusters(ref)) {
        EXPECT_EQ(escaped(read_file(drive / "~TMP.SYS")), escaped(filtered_config()));
    }
}

INSTANTIATE_TEST_SUITE_P(, disk_full, testing::ValuesIn(DISK_ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Files at the edge of a cluster ----

// A new CONFIG.SYS, or a driver, of k clusters less a byte, k clusters, or k clusters and a byte,
// on a drive C with just the clusters free that the file needs, or one less: the fit check
// and the copy count a file's last cluster as DOS does. The new CONFIG.SYS with the SHARE line
// put in front (its LF written as CR LF), or without one when the old file loads SHARE. One
// short, the fit check refuses before the new file is created; a write that runs out of room
// would end the run with the same line.
struct edge_row {
    const char *name;
    bool config;      // the file at the edge is the new CONFIG.SYS (else the driver)
    bool share_added; // the new CONFIG.SYS gets the SHARE line
    int delta;        // its size is 2 clusters and this many bytes
    bool one_short;
};

void PrintTo(const edge_row &row, std::ostream *out) {
    *out << row.name;
}

const edge_row EDGE_ROWS[] = {
    {"config_a_byte_under_two_clusters", true, true, -1, false},
    {"config_a_byte_under_two_clusters_one_short", true, true, -1, true},
    {"config_of_two_clusters", true, true, 0, false},
    {"config_of_two_clusters_one_short", true, true, 0, true},
    {"config_a_byte_over_two_clusters", true, true, 1, false},
    {"config_a_byte_over_two_clusters_one_short", true, true, 1, true},
    {"config_loading_share_a_byte_under_two_clusters", true, false, -1, false},
    {"config_loading_share_a_byte_under_two_clusters_one_short", true, false, -1, true},
    {"config_loading_share_of_two_clusters", true, false, 0, false},
    {"config_loading_share_of_two_clusters_one_short", true, false, 0, true},
    {"config_loading_share_a_byte_over_two_clusters", true, false, 1, false},
    {"config_loading_share_a_byte_over_two_clusters_one_short", true, false, 1, true},
    {"driver_a_byte_under_two_clusters", false, false, -1, false},
    {"driver_a_byte_under_two_clusters_one_short", false, false, -1, true},
    {"driver_of_two_clusters", false, false, 0, false},
    {"driver_of_two_clusters_one_short", false, false, 0, true},
    {"driver_a_byte_over_two_clusters", false, false, 1, false},
    {"driver_a_byte_over_two_clusters_one_short", false, false, 1, true},
};

class cluster_edge : public testing::TestWithParam<edge_row> {};

TEST_P(cluster_edge, file_fits_exactly) {
    const edge_row &row = GetParam();
    const long long size = 2 * CLUSTER + row.delta;
    temp_dir dir;
    std::string dist = dir / "dist", drive = dir / "c";
    make_dir(dist);
    make_dir(drive);
    copy_file(sample_dist() + "/INSTALL.COM", dist + "/INSTALL.COM");
    copy_file(sample_dist() + "/RUVIN120.COM", dist + "/RUVIN120.COM");
    long long free = 0;
    std::string old_config, new_config;
    if (row.config) {
        // The new file is the SHARE line (when added), the old one and the device line; ~TMP.SYS
        // is the new file without the SHARE line; both are written while the old one stands.
        const std::string share = row.share_added ? "" : "rem share.exe is loaded elsewhere ";
        const std::string added = row.share_added ? SHARE_LINE : "";
        long long fixed = (long long)(added.size() + share.size() + DEVICE_LINE.size()) + 6;
        old_config = "rem " + share + std::string((size_t)(size - fixed), '-') + "\r\n";
        new_config = added + old_config + DEVICE_LINE;
        ASSERT_EQ((long long)new_config.size(), size);
        write_file(drive + "/CONFIG.SYS", old_config);
        write_file(dist + "/QZ5M120A.SYS", "driver\r\n");
        free = clusters_of(size - (long long)added.size()) + clusters_of(size);
    } else {
        // No CONFIG.SYS: the new one takes a cluster, c:\RUV another.
        write_file(dist + "/QZ5M120A.SYS", std::string((size_t)size, 'd'));
        free = 1 + 1 + clusters_of(size);
    }
    if (row.one_short) free--;
    SCOPED_TRACE("--disk-free " + std::to_string(free * CLUSTER));
    run_result run = run_sim(
        dist, {"--drive-c", drive, "--disk-free", std::to_string(free * CLUSTER), "--trace-calls"});
    EXPECT_EQ(run.status, 1);
    // One short, the file at the edge is refused; else the companion finds no room after it.
    std::string error = !row.one_short ? write_outfile(COMPANION_DEST)
                        : row.config   ? WRITE_OUTFILE_ON_C
                                       : write_outfile(DRIVER_DEST);
    EXPECT_EQ(escaped(run.out).substr(escaped(run.out).rfind("*** ERROR")),
              escaped(error_line(error)));
    if (row.config) {
        EXPECT_EQ(escaped(read_file(drive + "/CONFIG.SYS")),
                  escaped(row.one_short ? old_config : new_config));
        bool created = run.err.find(": create " NEW_CONFIG_PATH) != std::string::npos;
        EXPECT_EQ(created, !row.one_short) << "the new CONFIG.SYS created:\n" << run.err;
    } else {
        EXPECT_EQ(file_exists(drive + "/RUV/QZ5M120A.SYS"), !row.one_short);
        if (!row.one_short) {
            EXPECT_TRUE(read_file(drive + "/RUV/QZ5M120A.SYS") ==
                        read_file(dist + "/QZ5M120A.SYS"));
        }
    }
    for (const std::string &name : list_dir(drive))
        EXPECT_TRUE(name == "CONFIG.SYS" || name == "~TMP.SYS" || name == "RUV") << name;
    if (file_exists(drive + "/RUV")) {
        for (const std::string &name : list_dir(drive + "/RUV"))
            EXPECT_EQ(name, "QZ5M120A.SYS") << "only the driver is copied";
    }
}

INSTANTIATE_TEST_SUITE_P(, cluster_edge, testing::ValuesIn(EDGE_ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- A search of drive C that fails ----

// A find first on drive C that fails (a read fault in the directory) ends the run: it is never
// taken for "no such file". A CONFIG.SYS that DOS refuses to replace (read-only, hidden) would
// otherwise be renamed away and replaced by a plain file.
struct search_row {
    const char *name;
    const char *attributes; // CONFIG.SYS's, as host_attributes gives them
};

void PrintTo(const search_row &row, std::ostream *out) {
    *out << row.name;
}

const search_row SEARCH_ROWS[] = {{"read_only_config", "R"}, {"hidden_config", "H"}};

class failed_search : public testing::TestWithParam<search_row> {};

TEST_P(failed_search, ends_the_run_and_leaves_config_as_it_was) {
    const search_row &row = GetParam();
    auto prepare = [&](const temp_dir &drive) {
        write_file(drive / "CONFIG.SYS", original_config());
        set_host_attributes(drive / "CONFIG.SYS", row.attributes);
    };
    temp_dir reference;
    prepare(reference);
    run_result plain = run_sim(sample_dist(), {"--drive-c", reference.path(), "--trace-calls"});
    std::vector<traced_call> trace = parse_trace(plain.err);
    int searches = 0;
    for (size_t n = 1; n <= trace.size(); n++) {
        if (trace[n - 1].line.find(": find c:") == std::string::npos) continue;
        searches++;
        SCOPED_TRACE("--fail-call " + std::to_string(n) + ": " + trace[n - 1].line);
        temp_dir drive;
        prepare(drive);
        run_result run =
            run_sim(sample_dist(), {"--drive-c", drive.path(), "--fail-call", std::to_string(n)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(reports_an_error(run.out)) << escaped(run.out);
        EXPECT_EQ(escaped(read_file(drive / "CONFIG.SYS")), escaped(original_config()));
        EXPECT_EQ(host_attributes(drive / "CONFIG.SYS"), row.attributes);
        EXPECT_FALSE(file_exists(drive / "~CFGOLD.SYS"));
    }
    EXPECT_GT(searches, 0) << "no search of drive C:\n" << plain.err;
}

INSTANTIATE_TEST_SUITE_P(, failed_search, testing::ValuesIn(SEARCH_ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
