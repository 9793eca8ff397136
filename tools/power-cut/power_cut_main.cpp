// power-cut: what a power cut at each moment of an installation leaves on drive C, and what the
// user's next run of the installer makes of it. From the disk as it stood before (BASE) and the
// sector writes of the run in order (LOG, tools/dos-run --record-writes), the disk is rebuilt
// after every prefix of the writes: k = 0 (nothing written) to k = N (the whole run), and every
// such cut point is judged:
//   (a) the PC boots from it to a DOS prompt (tools/boot-drive-c: every distinct state of the
//       drive's files is booted, or with --boot kinds the first state of each kind, whose
//       outcome then stands for the others of its kind);
//   (b) the user's configuration, old or new, is whole in a file on drive C: a file holds the
//       old CONFIG.SYS, the new one, or the first pass's result (C:\~TMP.SYS as the whole run
//       leaves it, the new configuration without the SHARE line it puts in front); with no
//       CONFIG.SYS before, no CONFIG.SYS at all is the old configuration;
//   (c) fsck.fat -n's verdict on the volume, recorded;
//   (d) with --again: the installer run again on it (the again tool) ends as the uninterrupted
//       run did, or stops for CHKDSK /F with drive C as it was; no line of the user's
//       configuration lost or doubled; nothing new for fsck.fat (next_run.h). Every distinct
//       state that a run sees (its files, its folders' slots and the FAT) is run again, or the
//       first of each kind (what CONFIG.SYS and the driver hold, and what fsck.fat finds
//       broken); with --double the run again is itself recorded and cut, and a third run made on
//       its cut points (every distinct state, or those at a quarter, a half and three quarters
//       of its writes), judged as in (d); --double-sample N cuts only N of the runs again that
//       wrote, spread over them.
//
//   power-cut --base DISK.img --log WRITES.log [--case NAME] [--driver PATH]
//             [--boot every|kinds|none] [--boot-tool PATH] [--boot-timeout S]
//             [--again every|kinds|none] [--again-tool PATH] [--again-arg ARG]...
//             [--double every|quarters|none] [--double-sample N] [--offset BYTES]
//   power-cut --base DISK.img --log WRITES.log --keep-cut K IMAGE
//
// The again tool is run as `PATH ARG... IMAGE [--record-writes LOG]`: it runs the installer on
// the disk IMAGE, which it changes in place (with LOG, recording its sector writes as dos-run
// does), prints the installer's standard output and then its exit status as the last line, and
// exits 0 when the installer ran. --driver is the driver's path on drive C (default
// RUV\QZ5M120A.SYS), --offset the volume's first byte (default 32256, the partition at sector
// 63). Standard output: one line per cut point, the screens of the boots that reach no DOS
// prompt, the case's rows of the report tables (Markdown rows, "row: | ... |" for the cut points
// and "again-row: | ... |" for the runs after them) and the judges that failed with their counts
// of cut points ("failed: no-prompt=79 not-whole=2", or "failed: none"). Exit status 0 when
// every cut point passes, 1 when one does not, 2 on a bad command line, 3 when the disk, the
// log, a boot or a run could not be taken. --keep-cut writes the disk after the first K writes
// to IMAGE (whole, or not at all) and judges nothing: a state to look at with mtools or to run
// by hand.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "cut_walk.h"
#include "drive_files.h"
#include "fsck_findings.h"
#include "host/cleanup.h"
#include "host/fat_layout.h"
#include "host/host_files.h"
#include "host/run_capture.h"
#include "host/text_lines.h"
#include "host/write_log.h"
#include "next_run.h"

namespace {

const char USAGE[] =
    "usage: power-cut --base DISK.img --log WRITES.log [--case NAME] [--driver PATH]\n"
    "                 [--boot every|kinds|none] [--boot-tool PATH] [--boot-timeout S]\n"
    "                 [--again every|kinds|none] [--again-tool PATH] [--again-arg ARG]...\n"
    "                 [--double every|quarters|none] [--double-sample N] [--offset BYTES]\n"
    "       power-cut --base DISK.img --log WRITES.log --keep-cut K IMAGE\n"
    "The disk rebuilt after every prefix of the recorded writes, each cut point judged.\n"
    "  --base DISK.img    the disk before the run\n"
    "  --log WRITES.log   its sector writes (dos-run --record-writes)\n"
    "  --case NAME        the name of the report's rows\n"
    "  --driver PATH      the driver on drive C (default RUV\\QZ5M120A.SYS)\n"
    "  --boot every       boot every distinct state (the default); kinds: the first of each\n"
    "                     kind; none: boot nothing\n"
    "  --boot-tool PATH   the boot (tools/boot-drive-c), required to boot\n"
    "  --boot-timeout S   its time limit (default 60)\n"
    "  --again every      run the installer again on every distinct state; kinds: on the\n"
    "                     first of each kind; none: not (the default)\n"
    "  --again-tool PATH  that run: PATH ARG... IMAGE [--record-writes LOG] changes IMAGE,\n"
    "                     prints the installer's output and its status last\n"
    "  --again-arg ARG    an argument of the again tool before the image (repeatable)\n"
    "  --double every     cut each run again at every distinct state, and run a third time;\n"
    "                     quarters: at a quarter, a half and three quarters of its writes;\n"
    "                     none: not (the default)\n"
    "  --double-sample N  cut only N of the runs again that wrote, spread over them\n"
    "  --offset BYTES     the volume's first byte (default 32256, sector 63)\n"
    "  --keep-cut K IMAGE the disk after the first K writes into IMAGE; nothing judged\n"
    "exit status:\n"
    "  0  every cut point passes: a DOS prompt, the configuration whole, the next run right\n"
    "  1  a cut point does not\n"
    "  2  a bad command line\n"
    "  3  the disk, the log, a boot or a run could not be taken\n";
const uint64_t DISK_LIMIT = 512ull * 1024 * 1024;
const size_t SECTOR = 512;

struct options {
    std::string base, log, name = "-", driver = "RUV\\QZ5M120A.SYS", boot = "every", boot_tool;
    std::string boot_timeout = "60";
    std::string again = "none", again_tool, double_runs = "none";
    uint64_t double_sample = 0; // at most so many runs again are cut (0: every one that wrote)
    std::vector<std::string> again_args;
    uint64_t offset = 63 * 512;
    std::string keep_image; // --keep-cut: the image to write, and its cut point
    uint64_t keep_k = 0;
};

int fail(int status, const std::string &text) {
    std::fprintf(stderr, "power-cut: %s\n", text.c_str());
    return status;
}

// ---- The judgement of one cut point ----

// What a file holds, against what it held before the run and after it.
std::string file_class(const drive_file *f, const std::string *old_bytes,
                       const std::string *new_bytes, const std::string *first_pass) {
    if (!f) return "absent";
    if (!f->problem.empty()) return "unreadable";
    if (new_bytes && f->bytes == *new_bytes) return "new";
    if (old_bytes && f->bytes == *old_bytes) return "old";
    if (first_pass && f->bytes == *first_pass) return "first pass";
    if (f->bytes.empty()) return "empty";
    return "cut";
}

struct cut_point {
    size_t k;
    size_t state;               // its distinct state of the files, which a boot sees
    size_t run_state;           // its distinct state as a run sees it
    std::string config, driver; // their classes
    bool loads_driver = false;  // CONFIG.SYS names the driver's path
    bool whole = false;         // (b)
    fsck_report fsck;           // (c)
};

struct boot_outcome {
    bool booted = false; // this state itself was booted (else its kind's stands for it)
    bool prompt = false;
    std::string last_line; // the screen's last line that is not blank
    std::string screen;
};

// (d) for one state: the run again, and with --double the third runs on its cut points.
struct again_outcome {
    bool ran = false; // on this state itself (else its kind's stands for it)
    next_run_verdict verdict;
    size_t third_runs = 0; // cut points of the run again run a third time
    size_t third_made = 0; // of them the states not judged before (the others take that verdict)
    std::vector<std::string> third_wrong; // "j=12: what is wrong"
};

// The screen's last line that is not blank, a row of the full 80 columns joined with the rows
// it runs on into, cut to 60 characters.
std::string last_message(const std::string &screen) {
    std::vector<std::string> rows = lines_of(screen);
    std::string message;
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].empty()) continue;
        message = rows[i];
        while (rows[i].size() == 80 && i + 1 < rows.size() && !rows[i + 1].empty())
            message += rows[++i];
    }
    return message.size() > 60 ? message.substr(0, 57) + "..." : message;
}

bool write_image(const std::string &path, const std::string &image) {
    return write_scratch_file(path, image).empty();
}

// Boots the disk image through the boot tool.
int boot(const options &o, const std::string &image, boot_outcome &outcome) {
    std::string out;
    std::string boot_err;
    int status = run_capture({o.boot_tool, image, "--timeout", o.boot_timeout}, out, &boot_err);
    std::fputs(boot_err.c_str(), stderr); // what the boot tool says goes on to the lane's log
    if (status != 0 && status != 1)
        return fail(3, "the boot did not run (" + o.boot_tool + ", status " +
                           std::to_string(status) + "): " + out);
    outcome.booted = true;
    outcome.prompt = status == 0;
    size_t screen_at = out.find("screen:\n");
    outcome.screen = screen_at == std::string::npos ? "" : out.substr(screen_at + 8);
    outcome.last_line = last_message(outcome.screen);
    return 0;
}

// "22-102, 105" for the cut points listed.
std::string ranges(const std::vector<size_t> &ks) {
    std::string text;
    for (size_t i = 0; i < ks.size();) {
        size_t j = i;
        while (j + 1 < ks.size() && ks[j + 1] == ks[j] + 1)
            j++;
        if (!text.empty()) text += ", ";
        text += std::to_string(ks[i]);
        if (j > i) text += "-" + std::to_string(ks[j]);
        i = j + 1;
    }
    return text;
}

std::string counted(const std::vector<size_t> &ks) {
    if (ks.empty()) return "0";
    return std::to_string(ks.size()) + " (k=" + ranges(ks) + ")";
}

// "3 (k=2-4) REASON; 1 (k=7) OTHER" for cut points grouped by a reason, or "0".
std::string counted_by(const std::map<std::string, std::vector<size_t>> &by_reason) {
    size_t all = 0;
    for (const auto &[reason, ks] : by_reason)
        all += ks.size();
    if (all == 0) return "0";
    if (by_reason.size() == 1) {
        const auto &[reason, ks] = *by_reason.begin();
        return counted(ks) + ": " + reason;
    }
    std::string text = std::to_string(all) + ":";
    for (const auto &[reason, ks] : by_reason)
        text += " " + counted(ks) + " " + reason + ";";
    text.pop_back();
    return text;
}

// The run as recorded, and what it leaves when it is not cut.
struct run_record {
    recorded_run disk;
    std::vector<drive_file> before, after; // drive C's files before and after the whole run
    installation whole;
    const std::string *old_config = nullptr, *new_config = nullptr, *first_pass = nullptr;
    const std::string *old_driver = nullptr, *new_driver = nullptr;
};

const std::string *bytes_of(const std::vector<drive_file> &files, const std::string &path) {
    const drive_file *f = find_drive_file(files, path);
    return f && f->problem.empty() && !f->folder ? &f->bytes : nullptr;
}

// A write log's writes; 0 or the status. A run that writes nothing may leave its log empty
// (QEMU writes the superblock at the first flush).
int read_log(const std::string &path, const std::string &disk, std::vector<sector_write> &writes) {
    std::string log;
    std::string problem = read_regular_file(path, DISK_LIMIT * 4, log);
    writes.clear();
    if (problem.empty() && !log.empty()) problem = read_write_log(log, writes);
    if (problem.empty()) problem = writes_problem({disk, writes});
    return problem.empty() ? 0 : fail(3, path + ": " + problem);
}

// Reads the disk and the log, and drive C before the run and after all of it; 0 or the status.
int read_run(const options &o, run_record &run) {
    std::string problem = read_regular_file(o.base, DISK_LIMIT, run.disk.base);
    if (!problem.empty()) return fail(3, o.base + ": " + problem);
    if (o.offset % SECTOR || o.offset >= run.disk.base.size())
        return fail(2, "--offset: not a sector inside the disk");
    int status = read_log(o.log, run.disk.base, run.disk.writes);
    if (status != 0) return status;
    for (auto [k, files] : {std::make_pair((size_t)0, &run.before),
                            std::make_pair(run.disk.writes.size(), &run.after)}) {
        fat_volume v;
        problem = open_volume(disk_after(run.disk, k).substr(o.offset), v);
        if (problem.empty()) problem = read_drive_files(v, *files);
        if (!problem.empty()) return fail(3, o.base + ": " + problem);
    }
    run.old_config = bytes_of(run.before, "CONFIG.SYS");
    run.new_config = bytes_of(run.after, "CONFIG.SYS");
    run.first_pass = run.old_config ? bytes_of(run.after, "~TMP.SYS") : nullptr;
    run.old_driver = bytes_of(run.before, o.driver);
    run.new_driver = bytes_of(run.after, o.driver);
    if (!run.new_config || !run.new_driver)
        return fail(3, "the whole run leaves no CONFIG.SYS or no " + o.driver +
                           ": no installation to judge");
    run.whole = installation_of(run.before, run.after);
    return 0;
}

// The judgement of the cut point whose drive C holds `files` (or cannot be read: `problem`).
cut_point judge_files(const options &o, const run_record &run, const std::vector<drive_file> &files,
                      const std::string &problem) {
    cut_point p;
    const drive_file *config = problem.empty() ? find_drive_file(files, "CONFIG.SYS") : nullptr;
    const drive_file *driver = problem.empty() ? find_drive_file(files, o.driver) : nullptr;
    p.config = problem.empty() ? file_class(config, run.old_config, run.new_config, run.first_pass)
                               : "unreadable";
    p.driver = problem.empty() ? file_class(driver, run.old_driver, run.new_driver, nullptr)
                               : "unreadable";
    if (p.driver == "new" || p.driver == "old") p.driver = "whole";
    p.loads_driver = config && config->problem.empty() &&
                     lower(config->bytes).find(lower("c:\\" + o.driver)) != std::string::npos;
    // (b): with no CONFIG.SYS before, none is the old configuration.
    p.whole = !run.old_config && !config && problem.empty();
    for (const drive_file &f : files)
        if (f.problem.empty() && !f.folder &&
            ((run.old_config && f.bytes == *run.old_config) || f.bytes == *run.new_config ||
             (run.first_pass && f.bytes == *run.first_pass)))
            p.whole = true;
    return p;
}

// The first cut point of each distinct state: of the files (boots), and as a run sees it.
struct distinct_states {
    std::vector<size_t> first_k, run_first_k;
    std::vector<drive_state> run_start; // drive C as a run again finds it, by run state
    std::vector<uint64_t> run_digest;   // and its digest
};

size_t index_of(std::map<uint64_t, size_t> &seen, uint64_t digest, std::vector<size_t> &first_k,
                size_t k) {
    auto found = seen.find(digest);
    if (found == seen.end()) {
        found = seen.emplace(digest, first_k.size()).first;
        first_k.push_back(k);
    }
    return found->second;
}

// Every cut point: the disk after k writes, its files, (b) and (c), its states. 0 or the
// status.
int judge_cut_points(const options &o, const run_record &run, const std::string &scratch,
                     std::vector<cut_point> &points, distinct_states &states) {
    cut_walk walk(run.disk, o.offset);
    std::string problem = walk.start(scratch + "/volume.img");
    if (!problem.empty()) return fail(3, problem);
    std::map<uint64_t, size_t> state_of_digest, run_state_of_digest;
    for (size_t k = 0; k <= run.disk.writes.size(); k++) {
        if (k > 0 && !(problem = walk.step()).empty()) return fail(3, problem);
        volume_state s = walk.state();
        cut_point p = judge_files(o, run, s.files, s.problem);
        p.k = k;
        p.state = index_of(state_of_digest, s.files_digest, states.first_k, k);
        p.run_state = index_of(run_state_of_digest, s.run_digest, states.run_first_k, k);
        p.fsck = run_fsck(scratch + "/volume.img");
        if (p.run_state == states.run_start.size()) {
            states.run_start.push_back({s.files, s.problem, p.fsck});
            states.run_digest.push_back(s.run_digest);
        }
        points.push_back(p);
    }
    return 0;
}

// What CONFIG.SYS and the driver hold: the states of one kind start alike.
std::string kind_of(const cut_point &p) {
    return p.config + "/" + p.driver + (p.loads_driver ? "/loaded" : "");
}

// What a run again finds: the same, and which files and folders fsck.fat finds broken.
std::string again_kind_of(const cut_point &p) {
    std::string kind = kind_of(p);
    for (const std::string &path : p.fsck.untrusted)
        kind += "|" + path;
    return kind;
}

// (a): each state (--boot every), or the first of each kind (kinds), booted once from the disk
// of its first cut point. 0 or the status.
int boot_states(const options &o, const run_record &run, const std::string &scratch,
                const std::vector<cut_point> &points, const std::vector<size_t> &first_k_of_state,
                std::vector<boot_outcome> &outcomes, std::map<std::string, size_t> &booted_kind) {
    outcomes.assign(first_k_of_state.size(), boot_outcome());
    std::string boot_file = scratch + "/disk.img";
    for (size_t s = 0; o.boot != "none" && s < first_k_of_state.size(); s++) {
        std::string kind = kind_of(points[first_k_of_state[s]]);
        if (o.boot == "kinds" && booted_kind.count(kind)) continue;
        if (!write_image(boot_file, disk_after(run.disk, first_k_of_state[s])))
            return fail(3, boot_file + ": cannot be written");
        int status = boot(o, boot_file, outcomes[s]);
        if (status != 0) return status;
        booted_kind.emplace(kind, s);
    }
    return 0;
}

// ---- (d): the installer run again ----

// The again tool on the disk `image` (changed in place); with `log`, its writes recorded there.
// The installer's output and status, drive C afterwards; 0 or the status.
int run_again(const options &o, const std::string &scratch, std::string &image,
              const std::string &log, std::string &output, int &status, drive_state &end) {
    std::string image_file = scratch + "/again.img";
    if (!write_image(image_file, image)) return fail(3, image_file + ": cannot be written");
    std::vector<std::string> argv = {o.again_tool};
    argv.insert(argv.end(), o.again_args.begin(), o.again_args.end());
    argv.push_back(image_file);
    if (!log.empty()) argv.insert(argv.end(), {"--record-writes", log});
    std::string out, err;
    int tool_status = run_capture(argv, out, &err);
    std::vector<std::string> lines = lines_of(out);
    bool has_status = !lines.empty() && !lines.back().empty() && lines.back().size() <= 3 &&
                      lines.back().find_first_not_of("0123456789") == std::string::npos;
    if (tool_status != 0 || !has_status) {
        std::vector<std::string> said = lines_of(err);
        return fail(3, "the run again did not run (" + o.again_tool + ", status " +
                           std::to_string(tool_status) + ")" +
                           (said.empty() ? "" : ": " + said.back()));
    }
    status = std::atoi(lines.back().c_str());
    output = out.substr(0, out.rfind(lines.back()));
    std::string size_before = std::to_string(image.size());
    std::string problem = read_regular_file(image_file, DISK_LIMIT, image);
    if (problem.empty() && std::to_string(image.size()) != size_before)
        problem = "the disk is " + std::to_string(image.size()) + " bytes, not " + size_before;
    if (!problem.empty()) return fail(3, image_file + " after the run again: " + problem);
    std::string volume = image.substr(o.offset);
    end = read_drive_state(volume, scratch + "/again-volume.img");
    return end.fsck.ran || !end.problem.empty() ? 0 : fail(3, end.fsck.problem);
}

// What is wrong after a run, in a few words.
std::string wrong_of(const next_run_verdict &v) {
    std::vector<std::string> what;
    if (!v.right) what.push_back(v.outcome);
    if (v.lines_lost) what.push_back("the user's lines lost");
    if (v.lines_doubled) what.push_back("the user's lines doubled");
    if (!v.new_findings.empty()) what.push_back("fsck.fat: " + v.new_findings[0]);
    std::string text;
    for (const std::string &w : what)
        text += (text.empty() ? "" : "; ") + w;
    return text;
}

// The cut points of a run again, recorded in `again`, at which a third run is made, with the
// digests of their states: the first of each distinct state (every) or those at a quarter, a
// half and three quarters of its writes (quarters), not its own start.
std::vector<std::pair<size_t, uint64_t>> cut_points_to_run(const options &o,
                                                           const recorded_run &again) {
    std::vector<std::pair<size_t, uint64_t>> ks;
    size_t n = again.writes.size();
    std::set<size_t> quarters;
    for (size_t q = 1; q <= 3; q++)
        if (n * q / 4 > 0) quarters.insert(n * q / 4);
    cut_walk walk(again, o.offset);
    walk.start("");
    std::set<uint64_t> seen = {walk.state().run_digest};
    for (size_t j = 1; j <= n; j++) {
        walk.step();
        uint64_t digest = walk.state().run_digest;
        bool fresh = seen.insert(digest).second;
        if (o.double_runs == "quarters" ? quarters.count(j) > 0 : fresh) ks.push_back({j, digest});
    }
    return ks;
}

// The third runs on the cut points of a run again, recorded in `again`. A state judged before
// (by a run again, or a third run after another one) takes that verdict: a run depends on
// nothing but the state it finds. 0 or the status.
int run_third_times(const options &o, const run_record &run, const std::string &scratch,
                    const recorded_run &again, std::map<uint64_t, next_run_verdict> &judged,
                    again_outcome &a) {
    for (auto [j, digest] : cut_points_to_run(o, again)) {
        auto known = judged.find(digest);
        next_run_verdict v;
        if (known != judged.end()) {
            v = known->second;
        } else {
            std::string third = disk_after(again, j), volume = third.substr(o.offset), output;
            volume_state seen = read_volume_state(volume);
            drive_state start{seen.files, seen.problem, {}}, end;
            int status;
            if (int failed = run_again(o, scratch, third, "", output, status, end)) return failed;
            // What fsck.fat finds before the run matters only when it finds anything after it.
            if (!end.fsck.findings.empty()) {
                start.fsck = fsck_of_volume(volume, scratch + "/double-volume.img");
                if (!start.fsck.ran) return fail(3, start.fsck.problem);
            }
            v = judge_next_run(run.whole, start, output, status, end);
            judged.emplace(digest, v);
            a.third_made++;
        }
        a.third_runs++;
        if (!v.passes()) a.third_wrong.push_back("j=" + std::to_string(j) + ": " + wrong_of(v));
    }
    return 0;
}

// (d) on each state (--again every) or the first of each kind (kinds); with --double, each run
// again recorded, and those that wrote (or --double-sample of them, spread over them) cut and
// run a third time. 0 or the status.
int run_states_again(const options &o, const run_record &run, const std::string &scratch,
                     const std::vector<cut_point> &points, const distinct_states &states,
                     std::vector<again_outcome> &outcomes,
                     std::map<std::string, size_t> &run_kind) {
    outcomes.assign(states.run_first_k.size(), again_outcome());
    bool doubles = o.double_runs != "none";
    std::vector<size_t> wrote; // the states whose run again wrote to drive C
    auto log_of = [&](size_t s) { return scratch + "/again-" + std::to_string(s) + ".log"; };
    for (size_t s = 0; o.again != "none" && s < states.run_first_k.size(); s++) {
        std::string kind = again_kind_of(points[states.run_first_k[s]]);
        if (o.again == "kinds" && run_kind.count(kind)) continue;
        std::string image = disk_after(run.disk, states.run_first_k[s]), output;
        int status;
        drive_state end;
        if (int failed =
                run_again(o, scratch, image, doubles ? log_of(s) : "", output, status, end))
            return failed;
        outcomes[s].ran = true;
        outcomes[s].verdict = judge_next_run(run.whole, states.run_start[s], output, status, end);
        run_kind.emplace(kind, s);
        std::vector<sector_write> writes;
        if (!doubles) continue;
        if (int failed = read_log(log_of(s), image, writes)) return failed;
        if (!writes.empty()) wrote.push_back(s);
    }
    std::vector<size_t> cut = wrote;
    if (o.double_sample > 0 && wrote.size() > o.double_sample) {
        cut.clear();
        for (size_t i = 0; i < o.double_sample; i++)
            cut.push_back(wrote[(2 * i + 1) * wrote.size() / (2 * o.double_sample)]);
    }
    std::map<uint64_t, next_run_verdict> judged;
    for (size_t s = 0; s < outcomes.size(); s++)
        if (outcomes[s].ran) judged.emplace(states.run_digest[s], outcomes[s].verdict);
    for (size_t s : cut) {
        recorded_run again = {disk_after(run.disk, states.run_first_k[s]), {}};
        if (int failed = read_log(log_of(s), again.base, again.writes)) return failed;
        if (int failed = run_third_times(o, run, scratch, again, judged, outcomes[s]))
            return failed;
    }
    return 0;
}

// ---- The report ----

const size_t NONE = (size_t)-1;

// For each state, the state whose outcome stands for it: its own when it was booted (or run
// again), else the first of its kind that was, else NONE.
template <class T>
std::vector<size_t> standing_for(const std::vector<T> &outcomes, const std::vector<size_t> &first_k,
                                 const std::vector<cut_point> &points,
                                 const std::map<std::string, size_t> &done_kind,
                                 std::string (*kind)(const cut_point &), bool T::*done) {
    std::vector<size_t> stand(outcomes.size(), NONE);
    for (size_t s = 0; s < outcomes.size(); s++) {
        auto found = done_kind.find(kind(points[first_k[s]]));
        stand[s] = outcomes[s].*done ? s : found == done_kind.end() ? NONE : found->second;
    }
    return stand;
}

// The row of the cut points: boots, the configuration, fsck.fat.
std::string cut_row(const options &o, const run_record &run, const std::vector<cut_point> &points,
                    const distinct_states &states, const std::vector<boot_outcome> &outcomes,
                    const std::vector<size_t> &stand, std::vector<std::string> &lines,
                    std::string &failed) {
    std::vector<size_t> no_prompt, not_whole, partial, damaged;
    std::map<std::string, std::vector<size_t>> no_prompt_by_reason;
    size_t booted = 0;
    for (const boot_outcome &b : outcomes)
        booted += b.booted;
    for (const cut_point &p : points) {
        std::string how = "not booted";
        if (stand[p.state] != NONE) {
            const boot_outcome &b = outcomes[stand[p.state]];
            how = b.prompt ? "DOS prompt" : "no DOS prompt: " + b.last_line;
            if (stand[p.state] != p.state) how += " (as its kind)";
            if (!b.prompt) {
                no_prompt.push_back(p.k);
                std::string reason = p.loads_driver && p.driver != "whole"
                                         ? "CONFIG.SYS loads a driver file that is " + p.driver
                                         : "the screen ends in \"" + b.last_line + "\"";
                no_prompt_by_reason[reason].push_back(p.k);
            }
        }
        if (!p.whole) not_whole.push_back(p.k);
        if (p.config == "empty" || p.config == "cut") partial.push_back(p.k);
        if (!p.fsck.ran || !p.fsck.findings.empty()) damaged.push_back(p.k);
        char line[160];
        std::snprintf(line, sizeof line, "k=%-4zu state %-3zu CONFIG.SYS %-10s driver %-10s%s", p.k,
                      p.state + 1, p.config.c_str(), p.driver.c_str(),
                      p.loads_driver ? " (loaded)" : "         ");
        lines[p.k] = line + std::string(" configuration ") + (p.whole ? "whole    " : "NOT WHOLE") +
                     "  fsck.fat: " + fsck_first(p.fsck) + "  boot: " + how;
    }
    std::string prompt_text = booted == 0 ? "not booted" : counted_by(no_prompt_by_reason);
    std::set<std::string> verdicts;
    for (size_t k : damaged)
        verdicts.insert(fsck_kind(fsck_first(points[k].fsck)));
    std::string fsck_text = counted(damaged);
    for (const std::string &v : verdicts)
        fsck_text += (fsck_text == counted(damaged) ? ": " : "; ") + v;
    if (!no_prompt.empty()) failed += " no-prompt=" + std::to_string(no_prompt.size());
    if (!not_whole.empty()) failed += " not-whole=" + std::to_string(not_whole.size());
    return "| " + o.name + " | " + std::to_string(run.disk.writes.size()) + " | " +
           std::to_string(states.first_k.size()) + " (" + std::to_string(booted) + " booted) | " +
           prompt_text + " | " + counted(not_whole) + " | " + counted(partial) + " | " + fsck_text +
           " |";
}

// The row of the runs again: how they end, the user's lines, fsck.fat's new findings, the
// third runs after a cut of the run again.
std::string again_row(const options &o, const std::vector<cut_point> &points,
                      const distinct_states &states, const std::vector<again_outcome> &outcomes,
                      const std::vector<size_t> &stand, std::vector<std::string> &lines,
                      std::string &failed) {
    std::vector<size_t> installed, stopped, lost_or_doubled, double_wrong;
    std::map<std::string, std::vector<size_t>> wrong, findings, lines_by;
    size_t ran = 0, cut_runs = 0, third_runs = 0, third_made = 0, third_wrong = 0;
    for (const again_outcome &a : outcomes) {
        ran += a.ran;
        cut_runs += a.ran && a.third_runs > 0;
        third_runs += a.third_runs;
        third_made += a.third_made;
        third_wrong += a.third_wrong.size();
    }
    for (const cut_point &p : points) {
        if (stand[p.run_state] == NONE) continue;
        const again_outcome &a = outcomes[stand[p.run_state]];
        const next_run_verdict &v = a.verdict;
        if (v.right && v.outcome == "installed") installed.push_back(p.k);
        if (v.right && v.outcome != "installed") stopped.push_back(p.k);
        if (!v.right) wrong[v.outcome].push_back(p.k);
        if (v.lines_lost || v.lines_doubled) {
            lost_or_doubled.push_back(p.k);
            lines_by[v.lines_lost ? v.lines_doubled ? "lost and doubled" : "lost" : "doubled"]
                .push_back(p.k);
        }
        std::set<std::string> kinds;
        for (const std::string &f : v.new_findings)
            kinds.insert(fsck_kind(f));
        for (const std::string &kind : kinds)
            findings[kind].push_back(p.k);
        if (!a.third_wrong.empty()) double_wrong.push_back(p.k);
        std::string said = v.passes() ? v.outcome : "WRONG: " + wrong_of(v);
        if (stand[p.run_state] != p.run_state) said += " (as its kind)";
        lines[p.k] += "  again: " + said;
        if (stand[p.run_state] == p.run_state && a.third_runs > 0)
            lines[p.k] += " (cut again " + std::to_string(a.third_runs) + " times: " +
                          (a.third_wrong.empty() ? "every third run right"
                                                 : std::to_string(a.third_wrong.size()) +
                                                       " wrong, " + a.third_wrong[0]) +
                          ")";
    }
    size_t wrong_count = 0, finding_count = 0;
    for (const auto &[outcome, ks] : wrong)
        wrong_count += ks.size();
    std::set<size_t> with_findings;
    for (const auto &[kind, ks] : findings)
        with_findings.insert(ks.begin(), ks.end());
    finding_count = with_findings.size();
    if (wrong_count) failed += " again-wrong=" + std::to_string(wrong_count);
    if (!lost_or_doubled.empty()) failed += " lines=" + std::to_string(lost_or_doubled.size());
    if (finding_count) failed += " fsck-new=" + std::to_string(finding_count);
    if (third_wrong) failed += " double-wrong=" + std::to_string(third_wrong);
    std::string doubles = "not made";
    if (o.double_runs != "none")
        doubles = std::to_string(third_runs) + " third runs (" + std::to_string(third_made) +
                  " states not judged before) after " + std::to_string(cut_runs) + " runs cut: " +
                  (third_wrong ? std::to_string(third_wrong) + " wrong, after the runs again of " +
                                     counted(double_wrong)
                               : "0 wrong");
    return "| " + o.name + " | " + std::to_string(states.run_first_k.size()) + " (" +
           std::to_string(ran) + " run) | " + counted(installed) + " | " + counted(stopped) +
           " | " + counted_by(wrong) + " | " + counted_by(lines_by) + " | " +
           (finding_count ? std::to_string(finding_count) + ": " : "0") +
           [&] {
               std::string text;
               for (const auto &[kind, ks] : findings)
                   text += (text.empty() ? "" : "; ") + counted(ks) + " " + kind;
               return text;
           }() +
           " | " + doubles + " |";
}

// One line per cut point, the screens of the boots without a prompt, the rows and the judges
// that failed; 0 when every cut point passes, else 1.
int report(const options &o, const run_record &run, const std::vector<cut_point> &points,
           const distinct_states &states, const std::vector<boot_outcome> &boots,
           const std::map<std::string, size_t> &booted_kind,
           const std::vector<again_outcome> &agains,
           const std::map<std::string, size_t> &run_kind) {
    std::vector<std::string> lines(points.size());
    std::string failed;
    std::string row = cut_row(
        o, run, points, states, boots,
        standing_for(boots, states.first_k, points, booted_kind, kind_of, &boot_outcome::booted),
        lines, failed);
    std::string second_row;
    if (o.again != "none")
        second_row = again_row(o, points, states, agains,
                               standing_for(agains, states.run_first_k, points, run_kind,
                                            again_kind_of, &again_outcome::ran),
                               lines, failed);
    for (const std::string &line : lines)
        std::printf("%s\n", line.c_str());
    for (size_t s = 0; s < boots.size(); s++)
        if (boots[s].booted && !boots[s].prompt)
            std::printf("screen of state %zu (k=%zu), which does not reach a DOS prompt:\n%s",
                        s + 1, states.first_k[s], boots[s].screen.c_str());
    for (size_t s = 0; s < agains.size(); s++)
        for (const std::string &third : agains[s].third_wrong)
            std::printf("third run after the run again on k=%zu, cut at %s\n",
                        states.run_first_k[s], third.c_str());
    std::printf("row: %s\n", row.c_str());
    if (!second_row.empty()) std::printf("again-row: %s\n", second_row.c_str());
    std::printf("failed:%s\n", failed.empty() ? " none" : failed.c_str());
    return failed.empty() ? 0 : 1;
}

int judge(const options &o) {
    run_record run;
    int status = read_run(o, run);
    if (status != 0) return status;
    if (!o.keep_image.empty()) {
        if (o.keep_k > run.disk.writes.size())
            return fail(2, "--keep-cut: the log holds " + std::to_string(run.disk.writes.size()) +
                               " writes");
        std::string problem = write_file_whole(o.keep_image, disk_after(run.disk, o.keep_k));
        return problem.empty() ? 0 : fail(3, o.keep_image + ": " + problem);
    }
    std::string scratch;
    std::string problem = make_scratch_folder("power-cut", scratch);
    if (!problem.empty()) return fail(3, problem);
    struct cleanup {
        std::string path;
        ~cleanup() { remove_tree(path); }
    } remove_scratch{scratch};
    std::vector<cut_point> points;
    distinct_states states;
    status = judge_cut_points(o, run, scratch, points, states);
    if (status != 0) return status;
    std::vector<boot_outcome> boots;
    std::map<std::string, size_t> booted_kind;
    status = boot_states(o, run, scratch, points, states.first_k, boots, booted_kind);
    if (status != 0) return status;
    std::vector<again_outcome> agains;
    std::map<std::string, size_t> run_kind;
    status = run_states_again(o, run, scratch, points, states, agains, run_kind);
    if (status != 0) return status;
    return report(o, run, points, states, boots, booted_kind, agains, run_kind);
}

bool parse_number(const char *text, uint64_t &value) {
    char *end;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || *end || text[0] == '-') return false;
    value = v;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    clean_up_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    options o;
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return fail(2, args[i] + " takes a value (see --help)");
        const std::string &name = args[i], &value = args[i + 1];
        if (name == "--keep-cut") {
            if (i + 2 >= args.size() || !parse_number(value.c_str(), o.keep_k))
                return fail(2, "--keep-cut takes a cut point and an image");
            o.keep_image = args[++i + 1];
        } else if (name == "--base")
            o.base = value;
        else if (name == "--log")
            o.log = value;
        else if (name == "--case")
            o.name = value;
        else if (name == "--driver")
            o.driver = value;
        else if (name == "--boot")
            o.boot = value;
        else if (name == "--boot-tool")
            o.boot_tool = value;
        else if (name == "--boot-timeout")
            o.boot_timeout = value;
        else if (name == "--again")
            o.again = value;
        else if (name == "--again-tool")
            o.again_tool = value;
        else if (name == "--again-arg")
            o.again_args.push_back(value);
        else if (name == "--double")
            o.double_runs = value;
        else if (name == "--double-sample") {
            if (!parse_number(value.c_str(), o.double_sample) || o.double_sample == 0)
                return fail(2, "--double-sample takes a number of runs from 1");
        } else if (name == "--offset") {
            if (!parse_number(value.c_str(), o.offset))
                return fail(2, "--offset takes a number of bytes");
        } else
            return fail(2, "unknown option " + name + " (see --help)");
    }
    if (o.base.empty() || o.log.empty())
        return fail(2, "--base and --log are required (see --help)");
    if (o.boot != "every" && o.boot != "kinds" && o.boot != "none")
        return fail(2, "--boot takes every, kinds or none");
    if (o.again != "every" && o.again != "kinds" && o.again != "none")
        return fail(2, "--again takes every, kinds or none");
    if (o.double_runs != "every" && o.double_runs != "quarters" && o.double_runs != "none")
        return fail(2, "--double takes every, quarters or none");
    if (o.keep_image.empty()) {
        if (o.boot != "none" && o.boot_tool.empty())
            return fail(2, "--boot-tool is required to boot");
        if (o.again != "none" && o.again_tool.empty())
            return fail(2, "--again-tool is required to run again");
        if (o.double_runs != "none" && o.again == "none")
            return fail(2, "--double cuts the runs again: it needs --again");
    }
    return judge(o);
}
