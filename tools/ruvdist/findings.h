// What check finds: one line each, "error: FILE: text", "warning: FILE: text" or
// "notice: FILE: text". Errors refuse a distribution (exit status 1), warnings too with
// --strict; notices (files the installer never uses) are never counted.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

enum class finding_kind { error, warning, notice };

struct finding {
    finding_kind kind;
    std::string file; // the name the line is about
    std::string text;
    // An error that floppy --force writes the image over all the same: the floppy is sound, it
    // only installs on no DOS version (a floppy for tests, say).
    bool forcible = false;
};

// "error", "warning", "notice".
const char *kind_name(finding_kind kind);
// Errors first, then warnings, then notices, each kind in the order found.
void sort_by_kind(std::vector<finding> &findings);
// One line each, every byte below 20h and from 7Fh as \xNN (a name's bytes from 80h stand in
// the code page of the DOS that shows them); with `quiet`, the notices are left out.
void print_findings(const std::vector<finding> &findings, std::FILE *to, bool quiet = false);
bool has_error(const std::vector<finding> &findings);
// An error, or with `strict` a warning as well: the distribution is refused (exit status 1).
// With `forced`, the forcible errors do not count.
bool refused(const std::vector<finding> &findings, bool strict, bool forced = false);
