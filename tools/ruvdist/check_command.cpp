// ruvdist check DIST [--dos] [--config FILE] [--strict]: the findings, and one run of the
// installer on the PC model for each row of its DOS version decision, in the distribution's
// directory order, as a table. With --dos, the distribution's own INSTALL.COM runs once more for
// each row on each real DOS kernel there is (MS-DOS 4.00, FreeDOS), from the floppy image, and
// every difference from the model is an error naming the kernel and the row.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "commands.h"
#include "dist_findings.h"
#include "dist_floppy.h"
#include "dos_runs.h"
#include "host/host_files.h"
#include "installer/texts.h"
#include "installer_rules.h"
#include "model_runs.h"

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The first line that begins with `start`, or "".
std::string line_with(const std::string &text, const std::string &start) {
    for (const std::string &line : lines_of(text))
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

// A format's text before its first conversion: what every line made from it begins with.
std::string before_conversion(const char *format) {
    std::string text = format;
    return text.substr(0, text.find('%'));
}

// What a run of the installer came to: "installed", or the line with which it ended.
std::string ending_of(int status, const std::string &out) {
    if (status == 0) return "installed";
    std::string line = line_with(out, TEXT_ERROR);
    if (line.empty()) line = line_with(out, before_conversion(TEXT_NOT_FOUND));
    return line.empty() ? "exit status " + std::to_string(status) : line;
}

struct table_row {
    std::string version, driver, capacity, companion, result;
    std::vector<std::string> on_kernels; // with --dos, what each kernel's run came to
};

// The driver the run wrote into CONFIG.SYS: the device line the installer writes, as it stands.
// Other lines of a customer's CONFIG.SYS that name files in C:\RUV are kept: only a driver name of
// a family can be the installer's, since it drops every other line that names one.
std::string installed_driver(const std::string &config_sys) {
    for (const std::string &line : lines_of(config_sys)) {
        if (line.rfind(TEXT_DEVICE_START, 0) != 0) continue;
        std::string name = upper(line.substr(std::string(TEXT_DEVICE_START).size()));
        if (full_driver_name(name) && family_of(family_code(name))) return name;
    }
    return "";
}

table_row row_of(const dos_row &dos, const model_outcome &run, const distribution &dist) {
    table_row row{dos.label, "-", "-", "-", "", {}};
    std::string driver = installed_driver(run.config_sys);
    if (!driver.empty()) row.driver = driver;
    std::string capacity = line_with(run.out, TEXT_CAPACITY_LABEL);
    if (!capacity.empty()) row.capacity = capacity.substr(std::string(TEXT_CAPACITY_LABEL).size());
    if (row.driver != "-") {
        row.companion = companion_of(row.driver);
        if (!find_file(dist, row.companion)) row.companion += " (missing)";
    }
    row.result = run.status < 0 ? "the model's run broke off" : ending_of(run.status, run.out);
    return row;
}

std::vector<std::string> cells_of(const table_row &r) {
    std::vector<std::string> cells = {r.version, r.driver, r.capacity, r.companion, r.result};
    cells.insert(cells.end(), r.on_kernels.begin(), r.on_kernels.end());
    return cells;
}

// The columns, each as wide as its widest cell and two blanks apart; the last one as it stands.
void print_table(const std::vector<table_row> &rows, const std::vector<dos_kernel> &kernels) {
    table_row head{"DOS version", "driver file", "capacity", "companion", "result", {}};
    for (const dos_kernel &kernel : kernels)
        head.on_kernels.push_back("on " + kernel.title);
    std::vector<std::vector<std::string>> lines = {cells_of(head)};
    for (const table_row &r : rows)
        lines.push_back(cells_of(r));
    std::vector<size_t> width(lines[0].size(), 0);
    for (const std::vector<std::string> &cells : lines)
        for (size_t i = 0; i < cells.size() && i < width.size(); i++)
            width[i] = std::max(width[i], cells[i].size());
    for (const std::vector<std::string> &cells : lines) {
        std::string line;
        for (size_t i = 0; i + 1 < cells.size(); i++)
            line += cells[i] + std::string(width[i] - cells[i].size() + 2, ' ');
        std::printf("%s\n", (line + cells.back()).c_str());
    }
}

// A text as it can stand inside a message: control bytes shown as \xNN, cut after `limit`
// characters.
std::string printable(const std::string &text, size_t limit = 60) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= limit) return out + "...";
        if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

std::string dos_path(const std::string &host_path) {
    std::string path = host_path;
    if (!path.empty() && path.back() == '/') path.pop_back();
    std::replace(path.begin(), path.end(), '/', '\\');
    return "C:\\" + path;
}

std::string what_is(const std::string &host_path) {
    return (host_path.back() == '/' ? "the folder " : "") + dos_path(host_path);
}

// Every way in which a run on the kernel `on` ("MS-DOS 4.00") differs from the model's run of the
// same row.
std::vector<std::string> differences(const model_outcome &model, const dos_outcome &dos,
                                     const std::string &on) {
    std::vector<std::string> found;
    if (!dos.problem.empty()) return {"on " + on + " the run did not finish: " + dos.problem};
    if (dos.status != model.status)
        found.push_back("on " + on + " the exit status is " + std::to_string(dos.status) +
                        ", on the model " + std::to_string(model.status));
    if (dos.out != model.out) {
        std::vector<std::string> there = lines_of(dos.out), here = lines_of(model.out);
        size_t n = 0;
        while (n < there.size() && n < here.size() && there[n] == here[n])
            n++;
        std::string dos_line = n < there.size() ? "\"" + printable(there[n]) + "\"" : "nothing";
        std::string model_line = n < here.size() ? "\"" + printable(here[n]) + "\"" : "nothing";
        if (dos_line == model_line) // the same lines, other line ends
            dos_line = std::to_string(dos.out.size()) + " bytes",
            model_line = std::to_string(model.out.size());
        found.push_back("on " + on + " standard output differs from the model's at line " +
                        std::to_string(n + 1) + ": " + dos_line + " where the model has " +
                        model_line);
    }
    for (const auto &[path, bytes] : dos.drive_c) {
        auto it = model.drive_c.find(path);
        if (it == model.drive_c.end()) {
            found.push_back("on " + on + " the run left " + what_is(path) + ", the model none");
        } else if (it->second != bytes) {
            size_t at = 0;
            while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at])
                at++;
            found.push_back(dos_path(path) + " differs: " + std::to_string(bytes.size()) +
                            " bytes on " + on + ", " + std::to_string(it->second.size()) +
                            " on the model, the first difference at byte " + std::to_string(at));
        }
    }
    for (const auto &[path, bytes] : model.drive_c)
        if (!dos.drive_c.count(path))
            found.push_back("the model left " + what_is(path) + ", the run on " + on + " none");
    return found;
}

// One finding for each text, naming every row that has it: "5.x and 4.x, 3.x: text".
void add_by_rows(std::vector<finding> &findings,
                 const std::vector<std::pair<std::string, std::string>> &row_texts) {
    std::vector<std::string> texts;
    std::map<std::string, std::string> rows;
    for (const auto &[label, text] : row_texts) {
        if (!rows.count(text)) texts.push_back(text);
        rows[text] += (rows[text].empty() ? "" : ", ") + label;
    }
    for (const std::string &text : texts)
        findings.push_back({true, rows[text], text});
}

// Errors first, then warnings, then notices, each kind in the order found.
void sort_by_kind(std::vector<finding> &findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const finding &a, const finding &b) {
        auto rank = [](const finding &f) { return f.error ? 0 : f.notice ? 2 : 1; };
        return rank(a) < rank(b);
    });
}

// With a customer's CONFIG.SYS: what the first run that installed made of it.
void print_config_after(const std::vector<table_row> &rows,
                        const std::vector<model_outcome> &runs) {
    for (size_t i = 0; i < runs.size(); i++) {
        if (runs[i].status != 0) continue;
        std::printf("CONFIG.SYS after the run of %s:\n", rows[i].version.c_str());
        for (const std::string &line : lines_of(runs[i].config_sys))
            std::printf("    %s\n", printable(line, std::string::npos).c_str());
        return;
    }
}

struct check_options {
    std::string dist;
    bool dos = false, strict = false;
    std::optional<std::string> config_sys;
};

// Parses the command line; "" or the usage error.
std::string parse(const std::vector<std::string> &args, check_options &options) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--dos") {
            options.dos = true;
        } else if (args[i] == "--strict") {
            options.strict = true;
        } else if (args[i] == "--config") {
            if (i + 1 >= args.size()) return "--config needs a file: the CONFIG.SYS of drive C";
            const std::string &file = args[++i];
            std::string bytes;
            // No CONFIG.SYS that DOS reads comes near 1 MB.
            std::string why = read_regular_file(file, 1024 * 1024, bytes);
            if (!why.empty()) return "--config " + file + ": " + why;
            options.config_sys = bytes;
        } else if (args[i].rfind("--", 0) == 0) {
            return "unknown option '" + args[i] + "' for check";
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1)
        return "check needs one distribution: ruvdist check DIST [--dos] [--config FILE] "
               "[--strict]";
    options.dist = positional[0];
    return "";
}

// The floppy image the runs on DOS start from: the distribution's own, or for a folder the one
// that `ruvdist floppy` would write. "" or why there is none.
std::string image_for_dos(const distribution &dist, const scratch_dir &scratch,
                          std::string &image) {
    if (dist.image) {
        image = dist.source;
        return "";
    }
    std::string bytes;
    std::string problem = default_floppy_image(dist, bytes);
    if (!problem.empty()) return problem;
    image = scratch.path() + "/ruvdisk.img";
    std::ofstream out(image, std::ios::binary);
    out << bytes;
    out.close();
    return out ? "" : image + " cannot be written";
}

} // namespace

int check_command(const std::vector<std::string> &args) {
    check_options options;
    std::string problem = parse(args, options);
    if (!problem.empty()) return usage_error(problem);
    std::vector<dos_kernel> kernels;
    if (options.dos) {
        std::vector<std::string> missing;
        kernels = dos_kernels_here(missing);
        if (kernels.empty()) {
            std::string all;
            for (const std::string &line : missing)
                all += (all.empty() ? "" : "; ") + line;
            return usage_error("check --dos: no DOS kernel to run on: " + all);
        }
    }
    distribution dist;
    problem = load_distribution(options.dist, dist);
    if (!problem.empty()) return usage_error(options.dist + ": " + problem);

    const std::vector<dos_row> &versions = dos_rows();
    std::vector<model_request> requests;
    for (const dos_row &dos : versions) {
        model_request r;
        r.dist_dir = dist.folder;
        r.dir_order = dist.order;
        r.major = dos.major;
        r.minor = dos.minor;
        r.config_sys = options.config_sys;
        requests.push_back(r);
    }
    std::vector<model_outcome> runs = run_on_model(requests);
    std::vector<table_row> rows;
    std::vector<std::pair<std::string, std::string>> endings, dos_findings;
    for (size_t i = 0; i < runs.size(); i++) {
        rows.push_back(row_of(versions[i], runs[i], dist));
        // A run that ends in an error line fails for a reason in the distribution (or in the
        // CONFIG.SYS given): drive C is otherwise fresh.
        if (runs[i].status < 0 || rows[i].result.rfind(TEXT_ERROR, 0) == 0)
            endings.push_back({versions[i].label, "the run ends \"" + rows[i].result + "\""});
    }

    std::vector<finding> findings = check_distribution(dist);
    if (options.dos) {
        scratch_dir scratch("ruvdist-check");
        std::string image;
        problem = image_for_dos(dist, scratch, image);
        if (!problem.empty()) {
            findings.push_back({true, options.dist, "no floppy image to run on DOS: " + problem});
        } else {
            // Every row on every kernel at once: request k * rows + i is row i on kernel k.
            std::vector<dos_request> dos_requests;
            for (const dos_kernel &kernel : kernels)
                for (const dos_row &dos : versions)
                    dos_requests.push_back(
                        {kernel, image, dos.major, dos.minor, options.config_sys});
            std::vector<dos_outcome> dos_runs = run_on_dos(dos_requests);
            for (size_t k = 0; k < kernels.size(); k++)
                for (size_t i = 0; i < versions.size(); i++) {
                    const dos_outcome &d = dos_runs[k * versions.size() + i];
                    rows[i].on_kernels.push_back(d.problem.empty() ? ending_of(d.status, d.out)
                                                                   : "did not finish");
                    for (const std::string &text : differences(runs[i], d, kernels[k].title))
                        dos_findings.push_back({versions[i].label, text});
                }
        }
    }
    add_by_rows(findings, endings);
    add_by_rows(findings, dos_findings);
    sort_by_kind(findings);

    std::string on_kernels;
    for (size_t k = 0; k < kernels.size(); k++)
        on_kernels += (k == 0 ? " and on " : " and ") + kernels[k].title;
    std::printf("%s: %s, as the installer sees it on the PC model%s\n", options.dist.c_str(),
                dist.image ? "floppy image, in its directory order" : "folder, in name order",
                on_kernels.c_str());
    print_table(rows, kernels);
    if (options.config_sys) print_config_after(rows, runs);
    std::fflush(stdout);
    print_findings(findings, stderr);
    return refused(findings, options.strict) ? 1 : 0;
}
