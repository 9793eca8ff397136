// (d) and (e): the installer run again on the states of drive C through the again tool, judged
// (next_run.h); with --double the runs again recorded, cut and run a third time.
#include <cstdlib>
#include <set>

#include "host/host_files.h"
#include "host/run_capture.h"
#include "host/text_lines.h"
#include "power_cut.h"

namespace {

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

} // namespace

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
