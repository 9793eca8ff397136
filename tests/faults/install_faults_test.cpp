// The installer when DOS fails it: one run per counted DOS call of a complete installation, with
// that call failed (--fail-call), and runs on a drive C that fills up (--disk-free). Whatever
// fails, a run either completes with status 0 and everything in place, or ends with status 1
// after an error line, and it never leaves a copy that differs from its source or a CONFIG.SYS
// that is neither the old one nor the new one (except that a failure while CONFIG.SYS is being
// written back leaves the filtered text in c:\~TMP.SYS).
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_texts.h"
#include "harness.h"

using namespace faults;

namespace {

// ---- The two ways a run meets drive C ----

struct scenario {
    const char *name;
    bool has_config;
};
const scenario REWRITE{"rewrite", true};    // an existing CONFIG.SYS is rewritten
const scenario NEW_FILE{"new_file", false}; // there is none: it is created
void PrintTo(const scenario &s, std::ostream *out) {
    *out << s.name;
}

// An old driver line among other lines, more than one 512-byte stream buffer of text, and a
// last line without a line end.
std::string remark_lines() {
    std::string text;
    for (int i = 0; i < 12; i++)
        text +=
            "rem line " + std::to_string(i) + " of the remarks that fill more than a buffer\r\n";
    return text;
}
std::string original_config() {
    return "FILES=30\r\nDEVICE=C:\\RUV\\QZ5M080A.SYS\r\nBUFFERS=15\r\n" + remark_lines() +
           "rem end";
}
// c:\~TMP.SYS after the first pass: the device line in place of the old one.
std::string filtered_config() {
    return "FILES=30\r\n" + DEVICE_LINE + "BUFFERS=15\r\n" + remark_lines() + "rem end";
}
std::string expected_config(const scenario &s) {
    return s.has_config ? SHARE_LINE + filtered_config() : NEW_CONFIG;
}

void prepare_drive(const scenario &s, const std::string &drive) {
    if (s.has_config) write_file(drive + "/CONFIG.SYS", original_config());
}

long long bytes_on(const std::string &folder) {
    long long total = 0;
    for (const std::string &name : list_dir(folder)) {
        std::string path = folder + "/" + name;
        total += name == "RUV" ? bytes_on(path) : (long long)read_file(path).size();
    }
    return total;
}

// ---- What a run may leave on drive C ----

enum config_state : unsigned {
    KEEPS_ORIGINAL = 1, // CONFIG.SYS as before the run (absent when there was none)
    HOLDS_NEW = 2,      // CONFIG.SYS as the completed run writes it
    TEMP_FILTERED = 4,  // CONFIG.SYS anything, as long as ~TMP.SYS holds the filtered text
};

void check_drive(const scenario &s, const std::string &drive, unsigned allowed) {
    std::string config_path = drive + "/CONFIG.SYS";
    std::string temp_path = drive + "/~TMP.SYS";
    bool original = s.has_config
                        ? file_exists(config_path) && read_file(config_path) == original_config()
                        : !file_exists(config_path);
    bool new_one = file_exists(config_path) && read_file(config_path) == expected_config(s);
    bool temp_filtered = file_exists(temp_path) && read_file(temp_path) == filtered_config();
    bool ok = ((allowed & KEEPS_ORIGINAL) && original) || ((allowed & HOLDS_NEW) && new_one) ||
              ((allowed & TEMP_FILTERED) && temp_filtered);
    EXPECT_TRUE(ok) << "CONFIG.SYS: "
                    << (file_exists(config_path) ? escaped(read_file(config_path)) : "(absent)")
                    << "\n~TMP.SYS: "
                    << (file_exists(temp_path) ? escaped(read_file(temp_path)) : "(absent)")
                    << "\nallowed: " << allowed;

    for (const std::string &name : list_dir(drive)) {
        bool known = name == "CONFIG.SYS" || name == "RUV" || (s.has_config && name == "~TMP.SYS");
        EXPECT_TRUE(known) << "unexpected entry on drive C: " << name;
    }
    if (!file_exists(drive + "/RUV")) return;
    // A copy is either absent or identical to its source.
    for (const std::string &name : list_dir(drive + "/RUV")) {
        if (name != "QZ5M120A.SYS" && name != "RUVIN120.COM") {
            ADD_FAILURE() << "unexpected entry in c:\\RUV: " << name;
            continue;
        }
        EXPECT_TRUE(read_file(drive + "/RUV/" + name) == read_file(sample_dist() + "/" + name))
            << "c:\\RUV\\" << name << " differs from its source";
    }
}

// The checks of every run. `expected_out` is the whole standard output the run must give.
void check_run(const scenario &s, const run_result &run, const std::string &drive,
               const std::string &expected_out, unsigned allowed) {
    bool completed = ends_with(run.out, COMPLETION_LINE);
    EXPECT_EQ(run.status, completed ? 0 : 1) << "stdout: " << escaped(run.out);
    EXPECT_EQ(escaped(run.out), escaped(expected_out));
    if (completed) {
        allowed = HOLDS_NEW;
        for (const char *name : {"QZ5M120A.SYS", "RUVIN120.COM"})
            EXPECT_TRUE(file_exists(drive + "/RUV/" + name)) << name << " not copied";
        if (s.has_config) {
            ASSERT_TRUE(file_exists(drive + "/~TMP.SYS"));
            EXPECT_EQ(escaped(read_file(drive + "/~TMP.SYS")), escaped(filtered_config()));
        }
    } else {
        size_t last = run.out.rfind('\n', run.out.size() >= 2 ? run.out.size() - 2 : 0);
        std::string last_line = last == std::string::npos ? run.out : run.out.substr(last + 1);
        bool error_ending = last_line.rfind("*** ERROR: ", 0) == 0 && ends_with(last_line, "\r\n");
        bool not_found_ending = run.out.rfind(NOT_FOUND_LINE, 0) == 0;
        EXPECT_TRUE(error_ending || not_found_ending) << "last line: " << escaped(last_line);
    }
    check_drive(s, drive, allowed);
}

// ---- The trace of counted calls ----

struct traced_call {
    std::string line; // "call N: NAME DETAIL", without " (failed)"
    std::string kind, detail;
    bool failed;
};

std::vector<traced_call> parse_trace(const std::string &err) {
    std::vector<traced_call> calls;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("call ", 0) != 0) continue;
        traced_call c;
        c.failed = ends_with(line, " (failed)");
        if (c.failed) line.resize(line.size() - 9);
        c.line = line;
        size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::string rest = line.substr(colon + 2);
        size_t space = rest.find(' ');
        c.kind = rest.substr(0, space);
        c.detail = space == std::string::npos ? "" : rest.substr(space + 1);
        calls.push_back(c);
    }
    return calls;
}

size_t index_of(const std::vector<traced_call> &trace, const std::string &kind,
                const std::string &detail, size_t from = 0) {
    for (size_t i = from; i < trace.size(); i++)
        if (trace[i].kind == kind && (detail.empty() || trace[i].detail == detail)) return i;
    return trace.size();
}

struct reference {
    std::vector<traced_call> trace;
    long long original_size, temp_size, config_size, driver_size, companion_size, needed;
};

// A complete run without any fault: its calls, and the bytes it puts on drive C.
reference reference_run(const scenario &s) {
    temp_dir drive;
    prepare_drive(s, drive.path());
    long long before = bytes_on(drive.path());
    run_result run = run_sim(sample_dist(), {"--drive-c", drive.path(), "--trace-calls"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(escaped(run.out), escaped(COMPLETED));
    check_drive(s, drive.path(), HOLDS_NEW);
    reference r;
    r.trace = parse_trace(run.err);
    r.original_size = before;
    r.temp_size = s.has_config ? (long long)read_file(drive / "~TMP.SYS").size() : 0;
    r.config_size = (long long)read_file(drive / "CONFIG.SYS").size();
    r.driver_size = (long long)read_file(drive / "RUV/QZ5M120A.SYS").size();
    r.companion_size = (long long)read_file(drive / "RUV/RUVIN120.COM").size();
    r.needed = bytes_on(drive.path()) - before;
    return r;
}

// ---- What failing one call must give ----

struct fault_outcome {
    std::string out;
    unsigned allowed;
};

int handle_in(const std::string &detail) { // "handle 5"
    return std::stoi(detail.substr(detail.find(' ') + 1));
}

bool config_file(const std::string &path) {
    return path == "c:\\config.sys" || path == "c:\\~tmp.sys";
}

// Call `n` (1-based) of `trace` failed. The handles in use follow from the opens and closes
// before it: DOS gives the lowest free handle from 5 on. Reads and closes of a file opened for
// reading report the infile, writes and closes of one created report the outfile.
fault_outcome outcome_of_fault(const scenario &s, const std::vector<traced_call> &trace, size_t n) {
    size_t failed = n - 1;
    size_t version = index_of(trace, "version", "");
    size_t config_written = index_of(trace, "create", "c:\\config.sys");
    size_t copying = index_of(trace, "mkdir", "");
    if (failed <= version || failed >= trace.size()) return {COMPLETED, HOLDS_NEW};

    struct open_file {
        std::string path;
        bool input;
    };
    std::map<int, open_file> open_files;
    bool config_open_tried = false;
    for (size_t i = 0; i < failed; i++) {
        const traced_call &c = trace[i];
        if (c.kind == "open" || c.kind == "create") {
            bool missing_config =
                !s.has_config && c.detail == "c:\\config.sys" && !config_open_tried;
            if (c.detail == "c:\\config.sys") config_open_tried = true;
            if (missing_config) continue; // DOS: file not found
            int h = 5;
            while (open_files.count(h))
                h++;
            open_files[h] = {c.detail, c.kind == "open"};
        } else if (c.kind == "close") {
            open_files.erase(handle_in(c.detail));
        }
    }

    const traced_call &c = trace[failed];
    std::string message;
    if (c.kind == "find") return {NOT_FOUND_LINE + UNTIL_OS, KEEPS_ORIGINAL};
    if (c.kind == "open" || c.kind == "create") {
        if (config_file(c.detail))
            message = "Can't open outfile on drive C:";
        else if (c.detail.rfind("c:\\ruv\\", 0) == 0)
            message = "Can't open outfile " + c.detail;
        else
            message = "Can't open infile " + c.detail;
    } else if (c.kind == "mkdir") {
        message = "Can't open outfile " + trace[index_of(trace, "create", DRIVER_DEST)].detail;
    } else if (c.kind == "read" || c.kind == "write" || c.kind == "close") {
        auto f = open_files.find(handle_in(c.detail));
        if (f == open_files.end()) return {"(no file open on " + c.line + ")", 0};
        const open_file &file = f->second;
        if (config_file(file.path))
            message =
                file.input ? "Can't read infile on drive C:" : "Can't write outfile on drive C:";
        else
            message = (file.input ? "Can't read infile " : "Can't write outfile ") + file.path;
    } else {
        return {"(no outcome known for " + c.line + ")", 0};
    }

    unsigned allowed = HOLDS_NEW;
    if (failed < config_written)
        allowed = KEEPS_ORIGINAL;
    else if (failed < copying)
        allowed =
            s.has_config ? KEEPS_ORIGINAL | HOLDS_NEW | TEMP_FILTERED : KEEPS_ORIGINAL | HOLDS_NEW;
    std::string before = failed >= copying ? UNTIL_COPYING : UNTIL_CAPACITY;
    return {before + error_line(message), allowed};
}

// ---- The sweep ----

class fault_sweep : public testing::TestWithParam<scenario> {};

TEST_P(fault_sweep, every_counted_call_failed_once) {
    const scenario &s = GetParam();
    reference ref = reference_run(s);
    ASSERT_GT(ref.trace.size(), 20u);
    ASSERT_LT(index_of(ref.trace, "version", ""), index_of(ref.trace, "find", ""));
    ASSERT_LT(0u, index_of(ref.trace, "version", "")) << "the logo's calls are missing";

    for (size_t n = 1; n <= ref.trace.size() + 1; n++) {
        std::string what = n <= ref.trace.size() ? ref.trace[n - 1].line : "beyond the last call";
        SCOPED_TRACE("--fail-call " + std::to_string(n) + ": " + what);
        temp_dir drive;
        prepare_drive(s, drive.path());
        run_result run = run_sim(sample_dist(), {"--drive-c", drive.path(), "--trace-calls",
                                                 "--fail-call", std::to_string(n)});
        std::vector<traced_call> trace = parse_trace(run.err);
        if (n <= ref.trace.size()) {
            // Up to the failed call the run is the reference run.
            ASSERT_GE(trace.size(), n);
            for (size_t i = 0; i < n; i++)
                ASSERT_EQ(trace[i].line, ref.trace[i].line);
            EXPECT_TRUE(trace[n - 1].failed);
        } else {
            EXPECT_EQ(trace.size(), ref.trace.size());
        }
        fault_outcome expected = outcome_of_fault(s, ref.trace, n);
        check_run(s, run, drive.path(), expected.out, expected.allowed);
    }
}

INSTANTIATE_TEST_SUITE_P(faults, fault_sweep, testing::Values(REWRITE, NEW_FILE),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Drive C filling up ----

struct disk_row {
    const char *name;
    scenario s;
    long long (*free_bytes)(const reference &);
    std::string message; // the error line's text; empty for a completed run
    unsigned allowed;
};

// Bytes free for CONFIG.SYS once ~TMP.SYS is written: the new file takes the old one's place.
long long config_done(const reference &r) {
    return r.temp_size + r.config_size - r.original_size;
}

const std::string WRITE_ON_C = "Can't write outfile on drive C:";
const std::string WRITE_DRIVER = "Can't write outfile " + DRIVER_DEST;
const std::string WRITE_COMPANION = "Can't write outfile " + COMPANION_DEST;

const disk_row DISK_ROWS[] = {
    {"nothing_free", REWRITE, [](const reference &) { return 0LL; }, WRITE_ON_C, KEEPS_ORIGINAL},
    {"temp_file_one_byte_short", REWRITE, [](const reference &r) { return r.temp_size - 1; },
     WRITE_ON_C, KEEPS_ORIGINAL},
    {"temp_file_fits_new_config_does_not", REWRITE, [](const reference &r) { return r.temp_size; },
     WRITE_ON_C, TEMP_FILTERED},
    {"new_config_one_byte_short", REWRITE, [](const reference &r) { return config_done(r) - 1; },
     WRITE_ON_C, TEMP_FILTERED},
    {"config_fits_driver_does_not", REWRITE, config_done, WRITE_DRIVER, HOLDS_NEW},
    {"driver_first_chunk_only", REWRITE, [](const reference &r) { return config_done(r) + 30720; },
     WRITE_DRIVER, HOLDS_NEW},
    {"driver_one_byte_short", REWRITE,
     [](const reference &r) { return r.needed - r.companion_size - 1; }, WRITE_DRIVER, HOLDS_NEW},
    {"driver_fits_companion_does_not", REWRITE,
     [](const reference &r) { return r.needed - r.companion_size; }, WRITE_COMPANION, HOLDS_NEW},
    {"companion_one_byte_short", REWRITE, [](const reference &r) { return r.needed - 1; },
     WRITE_COMPANION, HOLDS_NEW},
    {"just_enough", REWRITE, [](const reference &r) { return r.needed; }, "", HOLDS_NEW},
    {"a_byte_to_spare", REWRITE, [](const reference &r) { return r.needed + 1; }, "", HOLDS_NEW},
    {"new_file_nothing_free", NEW_FILE, [](const reference &) { return 0LL; }, WRITE_ON_C,
     KEEPS_ORIGINAL | HOLDS_NEW},
    {"new_file_config_one_byte_short", NEW_FILE,
     [](const reference &r) { return r.config_size - 1; }, WRITE_ON_C, KEEPS_ORIGINAL | HOLDS_NEW},
    {"new_file_config_fits_driver_does_not", NEW_FILE,
     [](const reference &r) { return r.config_size; }, WRITE_DRIVER, HOLDS_NEW},
    {"new_file_companion_one_byte_short", NEW_FILE, [](const reference &r) { return r.needed - 1; },
     WRITE_COMPANION, HOLDS_NEW},
    {"new_file_just_enough", NEW_FILE, [](const reference &r) { return r.needed; }, "", HOLDS_NEW},
};

void PrintTo(const disk_row &row, std::ostream *out) {
    *out << row.name;
}

class disk_full : public testing::TestWithParam<disk_row> {};

TEST_P(disk_full, run_on_a_drive_that_fills_up) {
    const disk_row &row = GetParam();
    reference ref = reference_run(row.s);
    long long free_bytes = row.free_bytes(ref);
    SCOPED_TRACE("--disk-free " + std::to_string(free_bytes) + " (a complete run needs " +
                 std::to_string(ref.needed) + ")");
    temp_dir drive;
    prepare_drive(row.s, drive.path());
    run_result run = run_sim(
        sample_dist(), {"--drive-c", drive.path(), "--disk-free", std::to_string(free_bytes)});
    std::string expected = row.message.empty() ? COMPLETED
                           : row.message.find("c:\\ruv") != std::string::npos
                               ? UNTIL_COPYING + error_line(row.message)
                               : UNTIL_CAPACITY + error_line(row.message);
    check_run(row.s, run, drive.path(), expected, row.allowed);
}

INSTANTIATE_TEST_SUITE_P(faults, disk_full, testing::ValuesIn(DISK_ROWS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
