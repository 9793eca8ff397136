// power-cut: what a power cut at each moment of an installation leaves on drive C. From the disk
// as it stood before (BASE) and the sector writes of the run in order (LOG, tools/freedos-run
// --record-writes), the disk is rebuilt after every prefix of the writes: k = 0 (nothing
// written) to k = N (the whole run), and every such cut point is judged:
//   (a) the PC boots from it to a DOS prompt (tools/boot-drive-c: every distinct state of the
//       drive's files is booted, or with --boot kinds the first state of each kind, whose
//       outcome then stands for the others of its kind);
//   (b) the user's configuration, old or new, is whole in a file on drive C: a file holds the
//       old CONFIG.SYS, the new one, or the first pass's result (C:\~TMP.SYS as the whole run
//       leaves it, the new configuration without the SHARE line it puts in front); with no
//       CONFIG.SYS before, no CONFIG.SYS at all is the old configuration;
//   (c) fsck.fat -n's verdict on the volume, recorded.
//
//   power-cut --base DISK.img --log WRITES.log [--case NAME] [--driver PATH]
//             [--boot every|kinds|none] [--boot-tool PATH] [--boot-timeout S] [--offset BYTES]
//
// --driver is the driver's path on drive C (default RUV\QZ5M120A.SYS), --offset the volume's
// first byte (default 32256, the partition at sector 63). Standard output: one line per cut
// point, the screens of the boots that reach no DOS prompt, the case's row of the report table
// (a Markdown row, "row: | ... |") and the judges that failed with their counts of cut points
// ("failed: no-prompt=79 not-whole=2", or "failed: none"). Exit status 0 when every cut point
// passes (a) and (b), 1 when one does not, 2 on a bad command line, 3 when the disk, the log or
// a boot could not be taken.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "drive_files.h"
#include "host/cleanup.h"
#include "host/fat_layout.h"
#include "host/host_files.h"
#include "host/run_capture.h"
#include "host/text_lines.h"
#include "host/write_log.h"

namespace {

const char USAGE[] =
    "usage: power-cut --base DISK.img --log WRITES.log [--case NAME] [--driver PATH]\n"
    "                 [--boot every|kinds|none] [--boot-tool PATH] [--boot-timeout S]\n"
    "                 [--offset BYTES]\n"
    "The disk rebuilt after every prefix of the recorded writes, each cut point judged.\n"
    "  --base DISK.img    the disk before the run\n"
    "  --log WRITES.log   its sector writes (dos-run --record-writes)\n"
    "  --case NAME        the name of the report's row\n"
    "  --driver PATH      the driver on drive C (default RUV\\QZ5M120A.SYS)\n"
    "  --boot every       boot every distinct state (the default); kinds: the first of each\n"
    "                     kind; none: boot nothing\n"
    "  --boot-tool PATH   the boot (tools/boot-drive-c), required to boot\n"
    "  --boot-timeout S   its time limit (default 60)\n"
    "  --offset BYTES     the volume's first byte (default 32256, sector 63)\n"
    "exit status:\n"
    "  0  every cut point boots to a DOS prompt with the configuration whole\n"
    "  1  a cut point does not\n"
    "  2  a bad command line\n"
    "  3  the disk, the log or a boot could not be taken\n";
const uint64_t DISK_LIMIT = 512ull * 1024 * 1024;
const size_t SECTOR = 512;

struct options {
    std::string base, log, name = "-", driver = "RUV\\QZ5M120A.SYS", boot = "every", boot_tool;
    std::string boot_timeout = "60";
    uint64_t offset = 63 * 512;
};

int fail(int status, const std::string &text) {
    std::fprintf(stderr, "power-cut: %s\n", text.c_str());
    return status;
}

bool write_whole(int fd, const char *data, size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, at);
        if (n <= 0) return false;
        data += n, size -= (size_t)n, at += n;
    }
    return true;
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
    size_t state;
    std::string config, driver; // their classes
    bool loads_driver = false;  // CONFIG.SYS names the driver's path
    bool whole = false;         // (b)
    std::string fsck;           // "clean" or its first complaint
};

struct boot_outcome {
    bool booted = false; // this state itself was booted (else its kind's stands for it)
    bool prompt = false;
    std::string last_line; // the screen's last line that is not blank
    std::string screen;
};

// fsck.fat -n on the volume file: "clean", or its first complaint.
std::string fsck_verdict(const std::string &volume_file) {
    std::string out;
    int status = run_capture({"timeout", "60", "fsck.fat", "-n", volume_file}, out, nullptr);
    if (status == 0) return "clean";
    if (status < 0 || status >= 124)
        return "fsck.fat did not run to its end (status " + std::to_string(status) + ")";
    // Its first line names the program; then a path and, indented, what is wrong with it.
    std::vector<std::string> lines = lines_of(out);
    std::string verdict;
    for (size_t i = 1; i < lines.size() && verdict.empty(); i++) {
        if (lines[i].empty() || lines[i].rfind("Leaving", 0) == 0) continue;
        verdict = lines[i];
        // What is wrong with a path comes on the line below it, indented.
        if (i + 1 < lines.size() && lines[i + 1].rfind(" ", 0) == 0) {
            size_t text = lines[i + 1].find_first_not_of(' ');
            size_t end = lines[i + 1].find_last_not_of(' ');
            if (text != std::string::npos)
                verdict += " " + lines[i + 1].substr(text, end - text + 1);
        }
    }
    return verdict.empty() ? "status " + std::to_string(status) : verdict;
}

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

// fsck.fat's complaint in a few words, for the report's row.
std::string fsck_kind(const std::string &verdict) {
    static const std::pair<const char *, const char *> KINDS[] = {
        {"Contains a free cluster", "a chain that runs into a free cluster"},
        {"FATs differ", "the two FATs differ"},
        {"Expected a valid '.", "a folder without its . and .. entries"},
        {"Reclaimed", "lost clusters"},
        {"cluster chain length is", "a file longer than its chain"},
        {"Start does point to root directory", "a folder's entry before its cluster"},
    };
    for (const auto &[text, kind] : KINDS)
        if (verdict.find(text) != std::string::npos) return kind;
    return verdict;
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

// The run as recorded, and what it leaves when it is not cut.
struct recorded_run {
    std::string base; // the disk before the run
    std::vector<sector_write> writes;
    std::vector<drive_file> before, after; // drive C's files before and after the whole run
    const std::string *old_config = nullptr, *new_config = nullptr, *first_pass = nullptr;
    const std::string *old_driver = nullptr, *new_driver = nullptr;
};

// The disk after the first k writes.
std::string disk_after(const recorded_run &run, size_t k) {
    std::string disk = run.base;
    for (size_t i = 0; i < k; i++)
        disk.replace(run.writes[i].sector * SECTOR, run.writes[i].data.size(), run.writes[i].data);
    return disk;
}

const std::string *bytes_of(const std::vector<drive_file> &files, const std::string &path) {
    const drive_file *f = find_drive_file(files, path);
    return f && f->problem.empty() && !f->folder ? &f->bytes : nullptr;
}

// Reads the disk and the log, and drive C before the run and after all of it; 0 or the status.
int read_run(const options &o, recorded_run &run) {
    std::string log;
    std::string problem = read_regular_file(o.base, DISK_LIMIT, run.base);
    if (!problem.empty()) return fail(3, o.base + ": " + problem);
    problem = read_regular_file(o.log, DISK_LIMIT * 4, log);
    if (!problem.empty()) return fail(3, o.log + ": " + problem);
    problem = read_write_log(log, run.writes);
    if (!problem.empty()) return fail(3, o.log + ": " + problem);
    if (o.offset % SECTOR || o.offset >= run.base.size())
        return fail(2, "--offset: not a sector inside the disk");
    for (size_t i = 0; i < run.writes.size(); i++)
        if (run.writes[i].sector > run.base.size() / SECTOR ||
            run.writes[i].data.size() > run.base.size() - run.writes[i].sector * SECTOR)
            return fail(3, o.log + ": write " + std::to_string(i + 1) + " lies beyond the disk");
    for (auto [k, files] :
         {std::make_pair((size_t)0, &run.before), std::make_pair(run.writes.size(), &run.after)}) {
        fat_volume v;
        problem = open_volume(disk_after(run, k).substr(o.offset), v);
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
    return 0;
}

// The judgement of the cut point whose drive C holds `files` (or cannot be read: `problem`).
cut_point judge_files(const options &o, const recorded_run &run,
                      const std::vector<drive_file> &files, const std::string &problem) {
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

// Every cut point: the disk after k writes, its files, (b) and (c); first_k_of_state gets the
// first cut point of each distinct state. 0 or the status.
int judge_cut_points(const options &o, const recorded_run &run, const std::string &scratch,
                     std::vector<cut_point> &points, std::vector<size_t> &first_k_of_state) {
    // The volume in memory and as a file of its own for fsck.fat, both changed write by write
    // (the sectors before it matter only to the boot).
    std::string volume = run.base.substr(o.offset);
    std::string volume_file = scratch + "/volume.img";
    int fd = open(volume_file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || !write_whole(fd, volume.data(), volume.size(), 0)) {
        if (fd >= 0) close(fd);
        return fail(3, volume_file + ": cannot be written");
    }
    std::map<uint64_t, size_t> state_of_digest;
    for (size_t k = 0; k <= run.writes.size(); k++) {
        if (k > 0) {
            const sector_write &w = run.writes[k - 1];
            uint64_t from = w.sector * SECTOR, to = from + w.data.size();
            if (to > o.offset) {
                uint64_t skip = from < o.offset ? o.offset - from : 0;
                volume.replace(from + skip - o.offset, w.data.size() - skip, w.data, skip);
                if (!write_whole(fd, w.data.data() + skip, w.data.size() - skip,
                                 (off_t)(from + skip - o.offset))) {
                    close(fd);
                    return fail(3, volume_file + ": cannot be written");
                }
            }
        }
        fat_volume v;
        std::vector<drive_file> files;
        std::string problem = volume.size() < SECTOR
                                  ? "shorter than one sector: no FAT volume"
                                  : geometry_of(read_bpb(volume), volume.size(), v.g);
        if (problem.empty()) {
            v.bytes.swap(volume);
            problem = read_drive_files(v, files);
            volume.swap(v.bytes);
        }
        cut_point p = judge_files(o, run, files, problem);
        p.k = k;
        uint64_t digest = problem.empty() ? state_digest(files) : text_digest("!" + problem);
        auto found = state_of_digest.find(digest);
        if (found == state_of_digest.end()) {
            found = state_of_digest.emplace(digest, first_k_of_state.size()).first;
            first_k_of_state.push_back(k);
        }
        p.state = found->second;
        p.fsck = fsck_verdict(volume_file);
        points.push_back(p);
    }
    close(fd);
    return 0;
}

// What CONFIG.SYS and the driver hold: the states of one kind start alike.
std::string kind_of(const cut_point &p) {
    return p.config + "/" + p.driver + (p.loads_driver ? "/loaded" : "");
}

// (a): each state (--boot every), or the first of each kind (kinds), booted once from the disk
// of its first cut point. 0 or the status.
int boot_states(const options &o, const recorded_run &run, const std::string &scratch,
                const std::vector<cut_point> &points, const std::vector<size_t> &first_k_of_state,
                std::vector<boot_outcome> &outcomes, std::map<std::string, size_t> &booted_kind) {
    outcomes.assign(first_k_of_state.size(), boot_outcome());
    std::string boot_file = scratch + "/disk.img";
    for (size_t s = 0; o.boot != "none" && s < first_k_of_state.size(); s++) {
        std::string kind = kind_of(points[first_k_of_state[s]]);
        if (o.boot == "kinds" && booted_kind.count(kind)) continue;
        std::string image = disk_after(run, first_k_of_state[s]);
        int fd = open(boot_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool written = fd >= 0 && write_whole(fd, image.data(), image.size(), 0);
        if (fd >= 0 && close(fd) != 0) written = false;
        if (!written) return fail(3, boot_file + ": cannot be written");
        int status = boot(o, boot_file, outcomes[s]);
        if (status != 0) return status;
        booted_kind.emplace(kind, s);
    }
    return 0;
}

// One line per cut point, the screens of the boots without a prompt, the row and the judges
// that failed; 0 when every cut point passes (a) and (b), else 1.
int report(const options &o, const recorded_run &run, const std::vector<cut_point> &points,
           const std::vector<size_t> &first_k_of_state, const std::vector<boot_outcome> &outcomes,
           const std::map<std::string, size_t> &booted_kind) {
    std::vector<size_t> no_prompt, not_whole, partial, damaged;
    std::map<std::string, std::vector<size_t>> no_prompt_by_reason;
    size_t booted = 0;
    for (const boot_outcome &b : outcomes)
        booted += b.booted;
    for (const cut_point &p : points) {
        const boot_outcome *b = &outcomes[p.state];
        auto kind = booted_kind.find(kind_of(p));
        if (!b->booted && kind != booted_kind.end()) b = &outcomes[kind->second];
        std::string how = "not booted";
        if (b->booted) {
            how = b->prompt ? "DOS prompt" : "no DOS prompt: " + b->last_line;
            if (!outcomes[p.state].booted) how += " (as its kind)";
            if (!b->prompt) {
                no_prompt.push_back(p.k);
                std::string reason = p.loads_driver && p.driver != "whole"
                                         ? "CONFIG.SYS loads a driver file that is " + p.driver
                                         : "the screen ends in \"" + b->last_line + "\"";
                no_prompt_by_reason[reason].push_back(p.k);
            }
        }
        if (!p.whole) not_whole.push_back(p.k);
        if (p.config == "empty" || p.config == "cut") partial.push_back(p.k);
        if (p.fsck != "clean") damaged.push_back(p.k);
        std::printf("k=%-4zu state %-3zu CONFIG.SYS %-10s driver %-10s%s configuration %s  "
                    "fsck.fat: %s  boot: %s\n",
                    p.k, p.state + 1, p.config.c_str(), p.driver.c_str(),
                    p.loads_driver ? " (loaded)" : "         ", p.whole ? "whole    " : "NOT WHOLE",
                    p.fsck.c_str(), how.c_str());
    }
    for (size_t s = 0; s < outcomes.size(); s++)
        if (outcomes[s].booted && !outcomes[s].prompt)
            std::printf("screen of state %zu (k=%zu), which does not reach a DOS prompt:\n%s",
                        s + 1, first_k_of_state[s], outcomes[s].screen.c_str());
    std::string prompt_text = booted == 0 ? "not booted" : counted(no_prompt);
    if (no_prompt_by_reason.size() == 1) {
        prompt_text += ": " + no_prompt_by_reason.begin()->first;
    } else if (!no_prompt.empty()) {
        prompt_text = std::to_string(no_prompt.size()) + ":";
        for (const auto &[reason, ks] : no_prompt_by_reason)
            prompt_text += " " + counted(ks) + " " + reason + ";";
        prompt_text.pop_back();
    }
    std::set<std::string> verdicts;
    for (size_t k : damaged)
        verdicts.insert(fsck_kind(points[k].fsck));
    std::string fsck_text = counted(damaged);
    for (const std::string &v : verdicts)
        fsck_text += (fsck_text == counted(damaged) ? ": " : "; ") + v;
    std::printf("row: | %s | %zu | %zu (%zu booted) | %s | %s | %s | %s |\n", o.name.c_str(),
                run.writes.size(), outcomes.size(), booted, prompt_text.c_str(),
                counted(not_whole).c_str(), counted(partial).c_str(), fsck_text.c_str());
    std::string failed;
    if (!no_prompt.empty()) failed += " no-prompt=" + std::to_string(no_prompt.size());
    if (!not_whole.empty()) failed += " not-whole=" + std::to_string(not_whole.size());
    std::printf("failed:%s\n", failed.empty() ? " none" : failed.c_str());
    return no_prompt.empty() && not_whole.empty() ? 0 : 1;
}

int judge(const options &o) {
    recorded_run run;
    int status = read_run(o, run);
    if (status != 0) return status;
    std::string scratch;
    std::string problem = make_scratch_folder("power-cut", scratch);
    if (!problem.empty()) return fail(3, problem);
    struct cleanup {
        std::string path;
        ~cleanup() { remove_tree(path); }
    } remove_scratch{scratch};
    std::vector<cut_point> points;
    std::vector<size_t> first_k_of_state;
    status = judge_cut_points(o, run, scratch, points, first_k_of_state);
    if (status != 0) return status;
    std::vector<boot_outcome> outcomes;
    std::map<std::string, size_t> booted_kind;
    status = boot_states(o, run, scratch, points, first_k_of_state, outcomes, booted_kind);
    if (status != 0) return status;
    return report(o, run, points, first_k_of_state, outcomes, booted_kind);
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
        if (name == "--base")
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
        else if (name == "--offset") {
            if (!parse_number(value.c_str(), o.offset))
                return fail(2, "--offset takes a number of bytes");
        } else
            return fail(2, "unknown option " + name + " (see --help)");
    }
    if (o.base.empty() || o.log.empty())
        return fail(2, "--base and --log are required (see --help)");
    if (o.boot != "every" && o.boot != "kinds" && o.boot != "none")
        return fail(2, "--boot takes every, kinds or none");
    if (o.boot != "none" && o.boot_tool.empty()) return fail(2, "--boot-tool is required to boot");
    return judge(o);
}
