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
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/cleanup.h"
#include "host/fat_layout.h"
#include "host/host_files.h"
#include "power_cut.h"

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
const size_t SECTOR = 512;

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

const std::string *bytes_of(const std::vector<drive_file> &files, const std::string &path) {
    const drive_file *f = find_drive_file(files, path);
    return f && f->problem.empty() && !f->folder ? &f->bytes : nullptr;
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

int fail(int status, const std::string &text) {
    std::fprintf(stderr, "power-cut: %s\n", text.c_str());
    return status;
}

bool write_image(const std::string &path, const std::string &image) {
    return write_scratch_file(path, image).empty();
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
