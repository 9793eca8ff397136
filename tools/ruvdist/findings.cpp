#include "findings.h"

#include <algorithm>

#include "host/printable.h"

const char *kind_name(finding_kind kind) {
    return kind == finding_kind::error     ? "error"
           : kind == finding_kind::warning ? "warning"
                                           : "notice";
}

void sort_by_kind(std::vector<finding> &findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const finding &a, const finding &b) { return a.kind < b.kind; });
}

void print_findings(const std::vector<finding> &findings, std::FILE *to, bool quiet) {
    for (const finding &f : findings)
        if (!quiet || f.kind != finding_kind::notice)
            std::fprintf(to, "%s: %s: %s\n", kind_name(f.kind), printable_text(f.file).c_str(),
                         printable_text(f.text).c_str());
}

bool has_error(const std::vector<finding> &findings) {
    for (const finding &f : findings)
        if (f.kind == finding_kind::error) return true;
    return false;
}

bool refused(const std::vector<finding> &findings, bool strict, bool forced) {
    for (const finding &f : findings)
        if ((f.kind == finding_kind::error && !(forced && f.forcible)) ||
            (strict && f.kind == finding_kind::warning))
            return true;
    return false;
}
