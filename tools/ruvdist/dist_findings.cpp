#include "dist_findings.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "dist_floppy.h"
#include "installer_rules.h"
#include "host/known_installers.h"
#include "logo_findings.h"

namespace {

std::string joined(const std::vector<std::string> &parts, const std::string &between) {
    std::string text;
    for (const std::string &p : parts)
        text += (text.empty() ? "" : between) + p;
    return text;
}

} // namespace

namespace {

// The families the installer looks for, as a list: "5m, 6d, 2o".
std::string family_list() {
    std::vector<std::string> codes;
    for (const driver_family &f : driver_families())
        codes.push_back(f.code);
    return joined(codes, ", ");
}

bool three_digits(const std::string &text) {
    return text.size() == 3 && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

namespace {

// The edits that make one name of the other (a character put in, left out, changed, or two
// side by side swapped).
size_t edits_between(const std::string &a, const std::string &b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); i++)
        for (size_t j = 0; j <= b.size(); j++) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string extension_of(const std::string &name) {
    size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}
std::string base_of(const std::string &name) {
    return name.substr(0, name.find('.'));
}

// The findings of one check as they are made, and the names that the installer opens: every
// other file of the distribution is a notice.
struct check_state {
    const distribution &dist;
    std::vector<finding> all;
    std::set<std::string> used = {"INSTALL.COM", "RUVLOGO.BMP"};
    std::set<std::string> companions; // of every driver that the search may take
    std::map<std::string, std::vector<std::string>> drivers; // family code: names DOS may take

    // The findings start with those of the names.
    explicit check_state(const distribution &d) : dist(d), all(d.name_findings) {}
    void add(finding_kind kind, const std::string &file, const std::string &text) {
        all.push_back({kind, file, text});
    }
    // A file of the distribution that the installer never opens and that is nobody's
    // companion, whose name `close` finds near to what is missing; "" when there is none.
    std::string near_miss(const std::function<bool(const std::string &)> &close) const {
        for (const dist_file &f : dist.files)
            if (!f.directory && !used.count(f.dos_name) && !companions.count(f.dos_name) &&
                close(f.dos_name))
                return f.dos_name;
        return "";
    }
};

// What COMMAND.COM does with an INSTALL.COM that is hidden or a system file, as MS-DOS 4.00's and
// FreeDOS's do when the user types INSTALL on the floppy's drive.
const char SYSTEM_INSTALLER[] =
    "a system file: the COMMAND.COM of neither MS-DOS 4.00 nor FreeDOS runs it (\"Bad command or "
    "file name\"), so the distribution has no installer that DOS runs; clear its system "
    "attribute";
const char HIDDEN_INSTALLER[] =
    "hidden: MS-DOS 4.00 runs it, though its DIR does not list it, but FreeDOS's COMMAND.COM does "
    "not find it (\"Bad command or filename\"); clear its hidden attribute";

void check_installer(check_state &c) {
    const dist_file *installer = find_file(c.dist, "INSTALL.COM");
    if (!installer || installer->directory) {
        c.add(finding_kind::error, "INSTALL.COM", "missing; the distribution has no installer");
        return;
    }
    if (installer->system || installer->hidden)
        c.add(finding_kind::error, "INSTALL.COM",
              installer->system ? SYSTEM_INSTALLER : HIDDEN_INSTALLER);
    std::string problem = installer_identity_problem(read_bytes(installer->host_path));
    if (!problem.empty()) c.add(finding_kind::error, "INSTALL.COM", problem);
}

// A folder inside a distribution folder (an image's folders are DOS's own business).
void check_folders(check_state &c) {
    if (c.dist.image) return;
    for (const dist_file &f : c.dist.files)
        if (f.directory)
            c.add(finding_kind::error, f.dos_name,
                  "a folder; the installer never looks into it, and ruvdist floppy takes only "
                  "files");
}

// The name with each family the installer looks for in place of its own, the nearest first:
// "QZ5M130A.SYS, QZ6D130A.SYS or QZ2O130A.SYS" for QZ7M130A.SYS.
std::string with_each_family(const std::string &name) {
    std::string code = family_code(name);
    std::vector<std::string> codes;
    for (const driver_family &f : driver_families())
        codes.push_back(f.code);
    std::stable_sort(codes.begin(), codes.end(), [&](const std::string &a, const std::string &b) {
        return edits_between(a, code) < edits_between(b, code);
    });
    std::string names;
    for (size_t i = 0; i < codes.size(); i++)
        names += (i == 0                  ? ""
                  : i + 1 == codes.size() ? " or "
                                          : ", ") +
                 driver_pattern(codes[i]).substr(0, 4) + name.substr(4);
    return names;
}

// The name the installer would take for a driver whose capacity was written with fewer than
// three digits ("QZ5M080A.SYS" for QZ5M80A.SYS), or "" when there is no telling.
std::string full_name_for(const std::string &name) {
    std::string base = base_of(name), rest = base.substr(4);
    size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || rest.size() - digits != 1) return "";
    return base.substr(0, 4) + std::string(3 - digits, '0') + rest + name.substr(base.size());
}

// One driver-shaped file: whether the search takes it, and what it needs.
void check_driver(check_state &c, const dist_file &f) {
    c.used.insert(f.dos_name); // every driver-shaped name has a finding of its own if unused
    std::string code = family_code(f.dos_name);
    if (!family_of(code)) {
        c.add(finding_kind::warning, f.dos_name,
              "family " + code + " is none that the installer looks for (" + family_list() +
                  "); no DOS version takes it; did you mean " + with_each_family(f.dos_name) + "?");
        return;
    }
    if (!full_driver_name(f.dos_name)) {
        std::string text = "base name shorter than 8 characters; the installer passes it over "
                           "(it takes QZ, the family, three characters of capacity and one more)";
        std::string full = full_name_for(f.dos_name);
        if (!full.empty())
            text += "; did you mean " + full + "? The capacity is three digits, " +
                    capacity_of(full) + " for " +
                    std::to_string(std::atoi(capacity_of(full).c_str())) + " MB";
        c.add(finding_kind::warning, f.dos_name, text);
        return;
    }
    if (f.hidden || f.system) {
        c.add(finding_kind::warning, f.dos_name,
              std::string(f.hidden ? "hidden" : "a system file") +
                  "; the installer's search does not see it");
        return;
    }
    std::vector<std::string> &names = c.drivers[code];
    names.push_back(f.dos_name);
    if (names.size() > 1) return; // never taken: the first of its family is
    std::string capacity = capacity_of(f.dos_name);
    if (!three_digits(capacity))
        c.add(finding_kind::warning, f.dos_name,
              "capacity '" + capacity +
                  "' is not three digits; the installer shows it as it stands (\"Ruv Capacity: " +
                  capacity + " MB\")");
    std::string companion = companion_of(f.dos_name);
    c.used.insert(companion);
    const dist_file *there = find_file(c.dist, companion);
    if (there && !there->directory) return;
    std::string text = "its companion " + companion +
                       " is missing; the installer would stop after rewriting CONFIG.SYS";
    std::string near =
        c.near_miss([&](const std::string &name) { return edits_between(name, companion) <= 2; });
    if (!near.empty()) text += "; did you mean " + near + "?";
    c.add(finding_kind::error, f.dos_name, text);
}

void check_drivers(check_state &c) {
    for (const dist_file &f : c.dist.files)
        if (!f.directory && driver_shaped(f.dos_name) && full_driver_name(f.dos_name))
            c.companions.insert(companion_of(f.dos_name));
    for (const dist_file &f : c.dist.files)
        if (!f.directory && driver_shaped(f.dos_name)) check_driver(c, f);
}

// A family without a driver, and one with more than DOS takes; no driver at all that the search
// takes, so that every run ends without one.
void check_families(check_state &c) {
    bool any = false;
    for (const driver_family &family : driver_families())
        any = any || !c.drivers[family.code].empty();
    if (!any) {
        finding f{finding_kind::error, c.dist.source,
                  "no DOS version installs from it: the installer takes none of its files for a "
                  "driver, so every run ends \"" +
                      not_found_line(driver_families().front().code) + "\" or the like",
                  true};
        c.all.push_back(f);
    }
    for (const driver_family &family : driver_families()) {
        const std::vector<std::string> &names = c.drivers[family.code];
        if (names.empty())
            c.add(finding_kind::warning, driver_pattern(family.code),
                  "no driver of family " + family.code + "; under " + family.rows +
                      " the run ends \"" + not_found_line(family.code) + "\"");
        if (names.size() >= 2)
            c.add(finding_kind::warning, joined(names, ", "),
                  std::to_string(names.size()) + " drivers of family " + family.code +
                      "; DOS takes " + names[0] +
                      (c.dist.image ? ", the first in the image's directory order"
                                    : ", the first by name (ruvdist floppy keeps that order)"));
    }
}

void check_logo_file(check_state &c) {
    const dist_file *logo = find_file(c.dist, "RUVLOGO.BMP");
    if (logo && logo->directory) {
        c.add(finding_kind::error, "RUVLOGO.BMP", "a folder, not the logo bitmap");
    } else if (logo) {
        for (const finding &f : check_logo("RUVLOGO.BMP", read_bytes(logo->host_path)))
            c.all.push_back(f);
    } else {
        std::string text = "missing; the installer runs in text mode, without a logo";
        // Another bitmap, or the logo under another extension (a PNG not yet made into one).
        std::string near = c.near_miss([](const std::string &name) {
            return extension_of(name) == "BMP" || base_of(name) == "RUVLOGO";
        });
        if (!near.empty())
            text += "; did you mean " + near + "? The installer opens only RUVLOGO.BMP" +
                    (extension_of(near) == "BMP" ? "" : ", which ruvdist logo makes of a PNG");
        c.add(finding_kind::warning, "RUVLOGO.BMP", text);
    }
}

// The files that the installer never opens.
void check_unused(check_state &c) {
    bool logo = find_file(c.dist, "RUVLOGO.BMP");
    for (const dist_file &f : c.dist.files) {
        if (f.directory || c.used.count(f.dos_name)) continue;
        bool companion_shaped = f.dos_name.rfind("RUVIN", 0) == 0 && f.dos_name.size() == 12 &&
                                extension_of(f.dos_name) == "COM";
        if (companion_shaped)
            c.add(finding_kind::notice, f.dos_name,
                  "a companion that no driver the installer takes needs");
        else if (extension_of(f.dos_name) == "BMP" && !logo)
            c.add(finding_kind::notice, f.dos_name,
                  "the installer never opens it: it shows only RUVLOGO.BMP, which is missing");
        else
            c.add(finding_kind::notice, f.dos_name, "the installer never opens it");
    }
}

// By the files' sizes, as floppy judges them before it reads one: the two agree on every size.
// A file that cannot be read is a finding of its own.
void check_fit(check_state &c) {
    if (c.dist.image) return;
    std::string problem =
        fit_problem(*floppy_format_of(DEFAULT_FLOPPY_KB), floppy_sizes_of(c.dist));
    if (!problem.empty())
        c.add(finding_kind::error, c.dist.source, "does not fit on a floppy: " + problem);
}

} // namespace

bool installer_runs_on_dos(const distribution &dist) {
    const dist_file *installer = find_file(dist, "INSTALL.COM");
    return installer && !installer->directory && !installer->system;
}

std::vector<finding> check_distribution(const distribution &dist) {
    check_state c(dist);
    check_installer(c);
    check_folders(c);
    check_drivers(c);
    check_families(c);
    check_logo_file(c);
    check_unused(c);
    check_fit(c);
    sort_by_kind(c.all);
    return c.all;
}
