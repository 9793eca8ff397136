#include "dist_findings.h"

#include <cstdlib>
#include <map>
#include <set>

#include "dist_floppy.h"
#include "installer_rules.h"
#include "host/known_installers.h"
#include "logo_bmp.h"

namespace {

std::string joined(const std::vector<std::string> &parts, const std::string &between) {
    std::string text;
    for (const std::string &p : parts)
        text += (text.empty() ? "" : between) + p;
    return text;
}

std::string size_text(const logo_header &h) {
    return std::to_string(h.width) + "x" + std::to_string(h.height);
}

// A palette byte that the screen shows as meant: within a few steps of its intensity, or the
// byte that ruvdist logo writes for it.
bool shown_as_meant(uint8_t byte) {
    int level = screen_level(byte);
    return byte == level_byte(level) || std::abs(byte - level_value(level)) <= 8;
}

// The palette entries that pixels on the screen take, and entry 0, which the rest shows.
std::vector<bool> entries_on_screen(const logo_header &h, const std::string &file) {
    std::vector<bool> used(16, false);
    used[0] = true;
    int rows = installer_row_count(h), length = installer_row_length(h);
    for (int r = 0; r < rows; r++) {
        int y = rows - r;
        if (y < 1 || y > SCREEN_ROWS) continue;
        for (int x = 0; x < length && x < SCREEN_WIDTH; x++) {
            size_t nibble = (size_t)r * length + x;
            uint8_t byte = (uint8_t)file[LOGO_HEADER_SIZE + nibble / 2];
            used[nibble % 2 ? byte & 15 : byte >> 4] = true;
        }
    }
    return used;
}

} // namespace

std::vector<finding> check_logo(const std::string &name, const std::string &file) {
    std::vector<finding> out;
    auto error = [&](const std::string &text) { out.push_back({true, name, text}); };
    auto warning = [&](const std::string &text) { out.push_back({false, name, text}); };
    logo_header h;
    if (!read_logo_header(file, h)) {
        error(std::to_string(file.size()) +
              " bytes, shorter than the 118-byte header; the installer shows no logo");
        return out;
    }
    std::vector<std::string> layout;
    if (h.signature != "BM") layout.push_back("no BM signature");
    if (h.info_size != 40)
        layout.push_back("an information header of " + std::to_string(h.info_size) +
                         " bytes (not 40)");
    if (h.bits != 4) layout.push_back(std::to_string(h.bits) + " bits a pixel (not 4)");
    if (h.compression != 0) layout.push_back("compressed pixels");
    if (h.data_offset != LOGO_HEADER_SIZE)
        layout.push_back("pixel data at offset " + std::to_string(h.data_offset) + " (not 118)");
    if (!layout.empty()) {
        error(joined(layout, ", ") +
              ": the installer reads 4-bit pixels right after a 118-byte header (ruvdist logo "
              "makes such a file)");
        return out;
    }
    int rows = installer_row_count(h), length = installer_row_length(h);
    if (rows <= 0 || length <= 0) {
        error(size_text(h) + ": the installer draws nothing (width and height must be positive, "
                             "rows from the bottom up)");
        return out;
    }
    size_t needed = (size_t)length / 2 * rows, present = file.size() - LOGO_HEADER_SIZE;
    if (present < needed) {
        error(std::to_string(present) + " bytes of pixel data, but the installer reads " +
              std::to_string(needed) + " for " + size_text(h));
        return out;
    }
    if (h.width % 8 != 0 && h.width % 8 != 7)
        warning("width " + std::to_string(h.width) +
                ": the installer reads the rows without the standard padding, so it or other "
                "programs show them shifted (use a width that is a multiple of 8)");
    if (h.width > SCREEN_WIDTH || h.height > SCREEN_ROWS)
        warning(size_text(h) + " is larger than the screen shows (640x479); the rest is cut off");
    std::vector<bool> used = entries_on_screen(h, file);
    for (int i = 0; i < 16; i++) {
        const rgb &bytes = h.palette[i];
        if (!used[i] ||
            (shown_as_meant(bytes.r) && shown_as_meant(bytes.g) && shown_as_meant(bytes.b)))
            continue;
        warning("palette entry " + std::to_string(i) + ", bytes " + byte_text(bytes) +
                ", shows on the screen as " + byte_text(shown_colour(bytes)));
    }
    return out;
}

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

std::vector<finding> check_distribution(const distribution &dist) {
    std::vector<finding> all = dist.name_findings;
    auto error = [&](const std::string &file, const std::string &text) {
        all.push_back({true, file, text});
    };
    auto warning = [&](const std::string &file, const std::string &text) {
        all.push_back({false, file, text});
    };
    auto notice = [&](const std::string &file, const std::string &text) {
        all.push_back({false, file, text, true});
    };

    const dist_file *installer = find_file(dist, "INSTALL.COM");
    if (!installer || installer->directory) {
        error("INSTALL.COM", "missing; the distribution has no installer");
    } else {
        std::string problem = installer_identity_problem(read_bytes(installer->host_path));
        if (!problem.empty()) error("INSTALL.COM", problem);
    }
    if (!dist.image)
        for (const dist_file &f : dist.files)
            if (f.directory)
                error(f.dos_name, "a folder; the installer never looks into it, and ruvdist "
                                  "floppy takes only files");

    std::map<std::string, std::vector<std::string>> drivers; // family code: names in order
    std::set<std::string> used = {"INSTALL.COM", "RUVLOGO.BMP"};
    for (const dist_file &f : dist.files) {
        if (f.directory || !driver_shaped(f.dos_name)) continue;
        used.insert(f.dos_name); // every driver-shaped name has a finding of its own if unused
        std::string code = family_code(f.dos_name);
        if (!family_of(code)) {
            warning(f.dos_name, "family " + code + " is none that the installer looks for (" +
                                    family_list() + "); no DOS version takes it");
            continue;
        }
        if (!full_driver_name(f.dos_name)) {
            warning(f.dos_name,
                    "base name shorter than 8 characters; the installer passes it over");
            continue;
        }
        if (f.hidden || f.system) {
            warning(f.dos_name, std::string(f.hidden ? "hidden" : "a system file") +
                                    "; the installer's search does not see it");
            continue;
        }
        drivers[code].push_back(f.dos_name);
        if (drivers[code].size() > 1) continue; // never taken: the first of its family is
        std::string capacity = capacity_of(f.dos_name);
        if (!three_digits(capacity))
            warning(f.dos_name, "capacity '" + capacity +
                                    "' is not three digits; the installer shows it as it stands "
                                    "(\"Ruv Capacity: " +
                                    capacity + " MB\")");
        std::string companion = companion_of(f.dos_name);
        used.insert(companion);
        const dist_file *c = find_file(dist, companion);
        if (!c || c->directory)
            error(f.dos_name, "its companion " + companion +
                                  " is missing; the installer would stop after rewriting "
                                  "CONFIG.SYS");
    }
    for (const driver_family &family : driver_families()) {
        const std::vector<std::string> &names = drivers[family.code];
        if (names.empty())
            warning(driver_pattern(family.code), "no driver of family " + family.code + "; under " +
                                                     family.rows + " the run ends \"" +
                                                     not_found_line(family.code) + "\"");
        if (names.size() >= 2)
            warning(joined(names, ", "),
                    std::to_string(names.size()) + " drivers of family " + family.code +
                        "; DOS takes " + names[0] +
                        (dist.image ? ", the first in the image's directory order"
                                    : ", the first by name (ruvdist floppy keeps that order)"));
    }

    const dist_file *logo = find_file(dist, "RUVLOGO.BMP");
    if (!logo)
        warning("RUVLOGO.BMP", "missing; the installer runs in text mode, without a logo");
    else if (logo->directory)
        error("RUVLOGO.BMP", "a folder, not the logo bitmap");
    else
        for (const finding &f : check_logo("RUVLOGO.BMP", read_bytes(logo->host_path)))
            all.push_back(f);

    for (const dist_file &f : dist.files) {
        if (f.directory || used.count(f.dos_name)) continue;
        bool companion_shaped = f.dos_name.rfind("RUVIN", 0) == 0 && f.dos_name.size() == 12 &&
                                f.dos_name.compare(8, 4, ".COM") == 0;
        bool logo_shaped =
            f.dos_name.size() > 4 && f.dos_name.compare(f.dos_name.size() - 4, 4, ".BMP") == 0;
        if (companion_shaped)
            notice(f.dos_name, "a companion that no driver the installer takes needs");
        else if (logo_shaped && !logo)
            notice(f.dos_name, "the installer never opens it: it shows only RUVLOGO.BMP, which "
                               "is missing");
        else
            notice(f.dos_name, "the installer never opens it");
    }

    // By the files' sizes, as floppy judges them before it reads one: the two agree on every
    // size. A file that cannot be read is a finding of its own.
    if (!dist.image) {
        std::string problem =
            fit_problem(*floppy_format_of(DEFAULT_FLOPPY_KB), floppy_sizes_of(dist));
        if (!problem.empty()) error(dist.source, "does not fit on a floppy: " + problem);
    }

    std::vector<finding> sorted;
    for (int pass = 0; pass < 3; pass++)
        for (const finding &f : all)
            if ((f.error ? 0 : f.notice ? 2 : 1) == pass) sorted.push_back(f);
    return sorted;
}

void print_findings(const std::vector<finding> &findings, std::FILE *to) {
    for (const finding &f : findings)
        std::fprintf(to, "%s: %s: %s\n",
                     f.error    ? "error"
                     : f.notice ? "notice"
                                : "warning",
                     f.file.c_str(), f.text.c_str());
}

bool has_error(const std::vector<finding> &findings) {
    for (const finding &f : findings)
        if (f.error) return true;
    return false;
}

bool refused(const std::vector<finding> &findings, bool strict) {
    for (const finding &f : findings)
        if (f.error || (strict && !f.notice)) return true;
    return false;
}
