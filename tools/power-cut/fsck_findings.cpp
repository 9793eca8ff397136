#include "fsck_findings.h"

#include <algorithm>
#include <set>

#include "host/run_capture.h"
#include "host/text_lines.h"

namespace {

// The path or paths of a finding that names them: "/RUV", "/CONFIG.SYS and /RUV/QZ5M120A.SYS".
std::string path_of(const std::string &finding, const std::string &complaint) {
    if (finding.empty() || finding[0] != '/') return "";
    if (complaint.empty()) return finding;
    return finding.substr(0, finding.size() - complaint.size() - 1);
}

// The findings of the whole volume, which name no path.
bool volume_finding(const std::string &line) {
    static const char *const STARTS[] = {"FATs differ", "Reclaimed", "Free cluster summary",
                                         "Dirty bit", "There are differences between boot sector"};
    for (const char *start : STARTS)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

} // namespace

fsck_report run_fsck(const std::string &volume_file) {
    fsck_report report;
    std::string out;
    int status = run_capture({"timeout", "60", "fsck.fat", "-n", volume_file}, out, nullptr);
    if (status < 0 || status >= 124) {
        report.problem = "fsck.fat did not run to its end (status " + std::to_string(status) + ")";
        return report;
    }
    report.ran = true;
    if (status == 0) return report;
    // Its first line names the program, its last two leave the volume unchanged and count its
    // files. In between, each finding: one or more lines that are not indented (a path; a path
    // with a line end in its name runs on to the next; two paths of files that share clusters),
    // then indented lines, the first of which says what is wrong and the others what a repair
    // would do.
    std::vector<std::string> lines = lines_of(out);
    std::set<std::string> untrusted;
    for (size_t i = 1; i < lines.size();) {
        const std::string &line = lines[i];
        if (line.empty() || line.rfind("Leaving", 0) == 0 ||
            line.rfind(volume_file + ":", 0) == 0) {
            i++;
            continue;
        }
        std::string finding;
        for (; i < lines.size() && !lines[i].empty() && lines[i][0] != ' '; i++)
            finding += (finding.empty() ? "" : " ") + lines[i];
        std::string complaint;
        if (i < lines.size() && !lines[i].empty() && lines[i][0] == ' ') {
            size_t text = lines[i].find_first_not_of(' ');
            size_t end = lines[i].find_last_not_of(' ');
            if (text != std::string::npos) complaint = lines[i].substr(text, end - text + 1);
            finding += " " + complaint;
            // What a repair would do; a name with a line end in it, quoted in those lines, runs
            // on into lines that are not indented and name no path.
            while (i < lines.size() && !lines[i].empty() &&
                   (lines[i][0] == ' ' || (lines[i][0] != '/' && !volume_finding(lines[i]))))
                i++;
        }
        report.findings.push_back(finding);
        std::string path = path_of(finding, complaint);
        // A folder without its . and .. entries is named by the entry that stands in their slot
        // once there is one: the folder is its parent.
        if (complaint.find("entry in this slot") != std::string::npos)
            path = path.substr(0, path.rfind('/'));
        report.keys.push_back(path.empty() ? fsck_kind(finding)
                                           : path + ": " + fsck_kind(complaint));
        if (!path.empty()) untrusted.insert(report.keys.back());
    }
    if (report.findings.empty()) {
        report.findings.push_back("status " + std::to_string(status));
        report.keys.push_back(report.findings.back());
    }
    report.untrusted.assign(untrusted.begin(), untrusted.end());
    return report;
}

std::string fsck_first(const fsck_report &report) {
    if (!report.ran) return report.problem;
    return report.findings.empty() ? "clean" : report.findings[0];
}

std::vector<std::string> new_findings(const fsck_report &before, const fsck_report &after) {
    std::set<std::string> known(before.keys.begin(), before.keys.end());
    std::vector<std::string> found;
    if (!after.ran) found.push_back(after.problem);
    for (size_t i = 0; i < after.findings.size(); i++)
        if (!known.count(after.keys[i])) found.push_back(after.findings[i]);
    return found;
}

std::string fsck_kind(const std::string &finding) {
    static const std::pair<const char *, const char *> KINDS[] = {
        {"Contains a free cluster", "a chain that runs into a free cluster"},
        {"FATs differ", "the two FATs differ"},
        {"Expected a valid '.", "a folder without its . and .. entries"},
        {"Reclaimed", "lost clusters"},
        {"cluster chain length is", "a file longer than its chain"},
        {"Start does point to root directory", "a folder's entry before its cluster"},
        {"share clusters", "two files that share clusters"},
        {"Start cluster beyond limit", "an entry whose cluster lies beyond the volume"},
        {"Bad short file name", "an entry whose name DOS never writes"},
        {"bad entries", "a folder of entries that are no entries"},
        {"Directory has non-zero size", "a folder with a size"},
        {"Duplicate directory entry", "two entries of one name"},
    };
    for (const auto &[text, kind] : KINDS)
        if (finding.find(text) != std::string::npos) return kind;
    return finding;
}
