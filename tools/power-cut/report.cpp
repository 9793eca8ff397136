// The report: one line per cut point, the screens of the boots without a prompt, the third runs
// that end wrong, the case's rows (Markdown) and the judges that failed.
#include <cstdio>
#include <set>

#include "power_cut.h"

namespace {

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

} // namespace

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
