#include "next_run.h"

#include <algorithm>
#include <map>

#include "host/fat_layout.h"
#include "host/text_lines.h"
#include "installer/texts.h"

namespace {

const char FIRST_PASS_FILE[] = "~TMP.SYS";

const drive_file *find_file(const std::vector<drive_file> &files, const std::string &path) {
    const drive_file *f = find_drive_file(files, path);
    return f && !f->folder && f->problem.empty() ? f : nullptr;
}

// The lines of a text as DOS reads them, each with its line end.
std::vector<std::string> text_lines(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::map<std::string, size_t> counts_of(const std::vector<std::string> &lines) {
    std::map<std::string, size_t> counts;
    for (const std::string &line : lines)
        counts[line]++;
    return counts;
}

// The first way in which `got` is not `want`, path by path: "" when every path but `skip` has
// the same kind, attributes and bytes in both.
std::string first_difference(const std::vector<drive_file> &got,
                             const std::vector<drive_file> &want, const std::string &skip) {
    std::map<std::string, const drive_file *> a, b;
    for (const drive_file &f : got)
        if (f.path != skip) a[f.path] = &f;
    for (const drive_file &f : want)
        if (f.path != skip) b[f.path] = &f;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() || j != b.end()) {
        if (j == b.end() || (i != a.end() && i->first < j->first))
            return i->first + " is there (one installation leaves none)";
        if (i == a.end() || j->first < i->first) return j->first + " is missing";
        const drive_file &x = *i->second, &y = *j->second;
        if (x.folder != y.folder)
            return x.path + " is a " + (x.folder ? "folder" : "file") + " (one installation's a " +
                   (y.folder ? "folder" : "file") + ")";
        if (x.problem != y.problem)
            return x.path + (x.problem.empty() ? " can be read" : " cannot be read: " + x.problem);
        if (x.attrib != y.attrib) return x.path + " has other attributes";
        if (x.bytes != y.bytes)
            return x.path + " differs (" + std::to_string(x.bytes.size()) + " bytes, one " +
                   "installation's " + std::to_string(y.bytes.size()) + ")";
        ++i, ++j;
    }
    return "";
}

// ~TMP.SYS after a completed run: the first pass's result of the configuration it found, the
// old one (as one installation leaves it) or the new one (whose first pass gives it back as it
// is); none where one installation leaves none (there was no configuration before, and the run
// wrote a new one).
bool first_pass_as_documented(const installation &whole, const std::vector<drive_file> &files) {
    const drive_file *entry = find_drive_file(files, FIRST_PASS_FILE);
    if (!entry) return !whole.first_pass;
    const drive_file *f = find_file(files, FIRST_PASS_FILE);
    return f &&
           ((whole.first_pass && f->bytes == *whole.first_pass) || f->bytes == whole.new_config);
}

// Every line of an error, "*** ERROR: ..." in the installer's output.
std::vector<std::string> error_lines(const std::string &output) {
    std::vector<std::string> errors;
    for (const std::string &line : lines_of(output))
        if (line.rfind(TEXT_ERROR, 0) == 0) errors.push_back(line);
    return errors;
}

// The installer's own line for a c:\ruv that is no sound folder, which asks for CHKDSK /F.
bool asks_for_chkdsk(const std::string &error) {
    std::string line = TEXT_ERROR TEXT_DAMAGED;
    line.replace(line.find("%s"), 2, "c:\\ruv");
    return error == line;
}

} // namespace

installation installation_of(const std::vector<drive_file> &before,
                             const std::vector<drive_file> &after) {
    installation whole;
    whole.files = after;
    const drive_file *old_file = find_file(before, "CONFIG.SYS");
    const drive_file *new_file = find_file(whole.files, "CONFIG.SYS");
    const drive_file *first_pass = find_file(whole.files, FIRST_PASS_FILE);
    if (old_file) whole.old_config = old_file->bytes;
    if (new_file) whole.new_config = new_file->bytes;
    if (first_pass && old_file) whole.first_pass = first_pass->bytes;
    if (old_file && new_file) {
        std::map<std::string, size_t> in_new = counts_of(text_lines(new_file->bytes));
        // A line without its line end (the last one) counts as one with CR LF: the installer
        // ends it.
        for (std::string line : text_lines(old_file->bytes))
            if (in_new.count(line) || in_new.count(line + "\r\n")) whole.kept.push_back(line);
    }
    return whole;
}

next_run_verdict judge_next_run(const installation &whole, const drive_state &start,
                                const std::string &output, int status, const drive_state &end) {
    next_run_verdict v;
    std::vector<std::string> errors = error_lines(output);
    if (!end.problem.empty()) {
        v.outcome = "drive C cannot be read afterwards: " + end.problem;
    } else if (status == 1 && errors.size() == 1 && asks_for_chkdsk(errors[0])) {
        std::string changed = first_difference(end.files, start.files, "");
        if (!start.problem.empty()) changed = "it could not be read before";
        v.right = changed.empty();
        v.outcome = v.right ? "stopped for CHKDSK /F"
                            : "stopped for CHKDSK /F, but drive C changed: " + changed;
    } else if (status == 0 && errors.empty()) {
        std::string differs = first_difference(end.files, whole.files, FIRST_PASS_FILE);
        if (differs.empty() && !first_pass_as_documented(whole, end.files))
            differs = std::string(FIRST_PASS_FILE) + " holds neither first pass";
        v.right = differs.empty();
        v.outcome = v.right ? "installed" : "completed, but " + differs;
    } else {
        v.outcome = "status " + std::to_string(status) +
                    (errors.empty() ? "" : ": " + errors[0].substr(sizeof TEXT_ERROR - 1));
    }
    // The user's lines, as CONFIG.SYS held them before the installation.
    std::map<std::string, size_t> kept = counts_of(whole.kept);
    if (!kept.empty() && end.problem.empty()) {
        bool some_file_has_all = false;
        for (const drive_file &f : end.files) {
            if (f.folder || !f.problem.empty()) continue;
            std::map<std::string, size_t> here = counts_of(text_lines(f.bytes));
            bool all = true;
            for (const auto &[line, n] : kept) {
                size_t got = here.count(line) ? here[line] : 0;
                if (got > n) v.lines_doubled = true;
                if (got < n) all = false;
            }
            some_file_has_all = some_file_has_all || all;
        }
        v.lines_lost = !some_file_has_all;
    }
    v.new_findings = new_findings(start.fsck, end.fsck);
    return v;
}
