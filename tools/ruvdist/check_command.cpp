// ruvdist check DIST [--dos] [--config FILE] [--strict] [--json]: the findings, and one run of
// the installer on the PC model for each row of its DOS version decision, in the distribution's
// directory order, as a table. With --dos, the distribution's own INSTALL.COM runs once more for
// each row on each real DOS kernel there is (MS-DOS 4.00, FreeDOS), from the floppy image, and
// every difference from the model is an error naming the kernel and the row.
#include <algorithm>
#include <cstdio>
#include <map>

#include "check_report.h"
#include "command_line.h"
#include "commands.h"
#include "dist_findings.h"
#include "dist_floppy.h"
#include "dos_runs.h"
#include "host/host_files.h"
#include "host/text_lines.h"
#include "installer/texts.h"
#include "installer_rules.h"
#include "model_runs.h"

namespace {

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

check_row row_of(const dos_version_row &dos, const model_outcome &run, const distribution &dist) {
    check_row row;
    row.version = dos.label;
    row.driver = installed_driver(run.config_sys);
    std::string capacity = line_with(run.out, TEXT_CAPACITY_LABEL);
    if (!capacity.empty()) row.capacity = capacity.substr(std::string(TEXT_CAPACITY_LABEL).size());
    if (!row.driver.empty()) {
        row.companion = companion_of(row.driver);
        row.companion_missing = !find_file(dist, row.companion);
    }
    row.runs.push_back(
        {"model", "the PC model", run.status,
         run.status < 0 ? "the model's run broke off" : ending_of(run.status, run.out)});
    return row;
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
    if (!dos.started) return {"on " + on + " INSTALL.COM did not run: " + dos.problem};
    if (!dos.problem.empty()) return {"on " + on + " the run did not finish: " + dos.problem};
    if (dos.status != model.status)
        found.push_back("on " + on + " the exit status is " + std::to_string(dos.status) +
                        ", on the model " + std::to_string(model.status));
    if (dos.out != model.out) {
        std::vector<std::string> there = lines_of(dos.out), here = lines_of(model.out);
        size_t n = 0;
        while (n < there.size() && n < here.size() && there[n] == here[n])
            n++;
        std::string dos_line =
            n < there.size() ? "\"" + printable_text(there[n], 60) + "\"" : "nothing";
        std::string model_line =
            n < here.size() ? "\"" + printable_text(here[n], 60) + "\"" : "nothing";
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
        findings.push_back({finding_kind::error, rows[text], text});
}

const command_spec CHECK = {
    "check",
    "DIST",
    "Runs the installer on the PC model for each row of its DOS version decision, from the\n"
    "distribution folder DIST (in name order) or floppy image DIST (in its directory order,\n"
    "whatever its name), each on a fresh drive C, and prints what each run installed; then\n"
    "what is wrong with the distribution, one line each: error, warning or notice.",
    {{"--dos", nullptr,
      "also the distribution's own INSTALL.COM on MS-DOS 4.00 and FreeDOS under QEMU (each "
      "kernel whose boot floppy is there; one that is not is a warning), and every difference "
      "from the model an error"},
     {"--config", "FILE", "this CONFIG.SYS on every drive C; what the first run made of it"},
     {"--strict", nullptr, "warnings refuse the distribution too"},
     {"--json", nullptr, "the report as one JSON document on standard output (see the README)"}},
    "  0  no error (with --strict, no warning either)\n"
    "  1  errors (with --strict, warnings too): among them no DOS version that installs from it\n"
    "  2  a bad command line, a distribution or --config file that is missing or cannot be read,\n"
    "     or a failure of the machine (a TMPDIR without room for the runs, a runner that fails,\n"
    "     no DOS kernel at all for --dos)"};

struct check_options {
    std::string dist;
    bool dos = false, strict = false, json = false, help = false;
    std::optional<std::string> config_sys;
};

// Parses the command line; "" or the usage error.
std::string parse(const std::vector<std::string> &args, check_options &options) {
    parsed_line line;
    std::string problem = parse_command_line(CHECK, args, line);
    if (!problem.empty() || (options.help = line.help)) return problem;
    options.dos = line.has("--dos");
    options.strict = line.has("--strict");
    options.json = line.has("--json");
    if (line.has("--config")) {
        const std::string &file = line.options["--config"];
        std::string bytes;
        // No CONFIG.SYS that DOS reads comes near 1 MB.
        std::string why = read_regular_file(file, 1024 * 1024, bytes);
        if (!why.empty()) return "--config " + printable_name(file) + ": " + why;
        options.config_sys = bytes;
    }
    if (line.arguments.size() != 1)
        return "check needs one distribution: " + usage_line(CHECK) + " (see ruvdist check --help)";
    options.dist = line.arguments[0];
    return "";
}

// The floppy image the runs on DOS start from, in the scratch folder under a name of its own: the
// bytes the model's runs were made from (the image as it was read, whatever its name, or for a
// folder the one that `ruvdist floppy` would write). "" or why there is none; throws
// machine_failure when it cannot be written.
std::string image_for_dos(const distribution &dist, const scratch_dir &scratch,
                          std::string &image) {
    // The image as it was read, not a copy of it: it is held once.
    const std::string *bytes = &dist.floppy.volume.bytes;
    std::string made;
    if (!dist.image) {
        std::string problem = default_floppy_image(dist, made);
        if (!problem.empty()) return problem;
        bytes = &made;
    }
    image = scratch.path() + "/ruvdisk.img";
    std::string problem = write_file_whole(image, *bytes);
    if (!problem.empty()) throw machine_failure(printable_name(image) + ": " + problem);
    return "";
}

// The kernels asked for, and why one does not run: a warning for a kernel that cannot run here
// (what is missing, and where it was looked for); none runs without an INSTALL.COM that DOS runs,
// which is an error of the distribution's already. Gives those that run.
std::vector<dos_kernel> kernels_to_run(const std::vector<dos_kernel> &kernels,
                                       const distribution &dist, check_report &report) {
    std::vector<dos_kernel> here;
    bool installer = installer_runs_on_dos(dist);
    for (const dos_kernel &kernel : kernels) {
        std::string reason = kernel.missing;
        if (!reason.empty())
            report.findings.push_back(
                {finding_kind::warning, kernel.title, "--dos runs nothing on it: " + reason});
        else if (!installer)
            reason = "the distribution has no INSTALL.COM that DOS runs";
        report.kernels.push_back({kernel.name, kernel.title, reason.empty(), reason});
        if (reason.empty()) here.push_back(kernel);
    }
    return here;
}

// The runs on DOS, beside the model's: each row's result, and every difference as a finding.
void run_dos_beside(const check_options &options, const std::vector<dos_kernel> &kernels,
                    const distribution &dist, const std::vector<model_outcome> &runs,
                    check_report &report,
                    std::vector<std::pair<std::string, std::string>> &dos_findings) {
    const auto &versions = DOS_ROWS;
    if (kernels.empty()) return;
    scratch_dir scratch("ruvdist-check");
    std::string image;
    std::string problem = image_for_dos(dist, scratch, image);
    if (!problem.empty()) {
        report.findings.push_back({finding_kind::error, printable_name(options.dist),
                                   "no floppy image to run on DOS: " + problem});
        for (kernel_asked &k : report.kernels)
            if (k.kernel != "model") k.ran = false, k.reason = "no floppy image: " + problem;
        return;
    }
    // Every row on every kernel at once: request k * rows + i is row i on kernel k.
    std::vector<dos_request> dos_requests;
    for (const dos_kernel &kernel : kernels)
        for (const dos_version_row &dos : versions)
            dos_requests.push_back(
                {kernel, image, dos.check_major, dos.check_minor, options.config_sys});
    std::vector<dos_outcome> dos_runs = run_on_dos(dos_requests);
    for (size_t k = 0; k < kernels.size(); k++)
        for (size_t i = 0; i < (size_t)DOS_ROW_COUNT; i++) {
            const dos_outcome &d = dos_runs[k * DOS_ROW_COUNT + i];
            std::string result = !d.started           ? "not run by DOS"
                                 : !d.problem.empty() ? "did not finish"
                                                      : ending_of(d.status, d.out);
            report.rows[i].runs.push_back(
                {kernels[k].name, kernels[k].title, d.problem.empty() ? d.status : -1, result});
            for (const std::string &text : differences(runs[i], d, kernels[k].title))
                dos_findings.push_back({versions[i].label, text});
        }
}

// What the first run that installed made of a customer's CONFIG.SYS.
void note_config_after(const std::vector<model_outcome> &runs, check_report &report) {
    for (size_t i = 0; i < runs.size(); i++) {
        if (runs[i].status != 0) continue;
        report.config_row = report.rows[i].version;
        report.config_lines = lines_of(runs[i].config_sys);
        return;
    }
}

} // namespace

int check_command(const std::vector<std::string> &args) {
    check_options options;
    std::string problem = parse(args, options);
    if (!problem.empty()) return usage_error(problem);
    if (options.help) {
        print_help(CHECK, stdout);
        return 0;
    }
    std::vector<dos_kernel> kernels;
    if (options.dos) {
        std::string problem;
        kernels = dos_kernels(problem);
        std::vector<std::string> missing;
        if (!problem.empty()) missing.push_back(problem);
        bool any = false;
        for (const dos_kernel &kernel : kernels) {
            any = any || kernel.missing.empty();
            if (std::find(missing.begin(), missing.end(), kernel.missing) == missing.end())
                missing.push_back(kernel.missing); // QEMU missing is one line for both
        }
        if (!any) {
            std::string all;
            for (const std::string &line : missing)
                all += (all.empty() ? "" : "; ") + line;
            return usage_error("check --dos: no DOS kernel to run on: " + all);
        }
    }
    distribution dist;
    problem = read_distribution(options.dist, dist);
    if (!problem.empty()) return usage_error(printable_name(options.dist) + ": " + problem);
    // The room that the check takes under TMPDIR, looked for before anything is put there: an
    // image's files for the model, then the model's runs, then the runs on DOS.
    size_t kernels_here = 0;
    for (const dos_kernel &kernel : kernels)
        kernels_here += kernel.missing.empty();
    uint64_t files = files_bytes(dist);
    uint64_t model =
        DOS_ROW_COUNT * model_run_room(files, options.config_sys ? options.config_sys->size() : 0);
    uint64_t dos = kernels_here ? dos_runs_room(kernels_here * DOS_ROW_COUNT) : 0;
    std::string room = tmpdir_room_problem((dist.image ? files : 0) + std::max(model, dos));
    if (!room.empty()) throw machine_failure(room);
    place_for_model(dist);

    const auto &versions = DOS_ROWS;
    std::vector<model_request> requests;
    for (const dos_version_row &dos : versions) {
        model_request r;
        r.dist_dir = dist.folder;
        r.dir_order = dist.order;
        r.major = dos.check_major;
        r.minor = dos.check_minor;
        r.config_sys = options.config_sys;
        requests.push_back(r);
    }
    std::vector<model_outcome> runs = run_on_model(requests, true);
    check_report report;
    report.source = options.dist;
    report.image = dist.image;
    report.kernels.push_back({"model", "the PC model", true, ""});
    report.config_given = options.config_sys.has_value();
    std::vector<std::pair<std::string, std::string>> endings, dos_findings;
    for (size_t i = 0; i < runs.size(); i++) {
        report.rows.push_back(row_of(versions[i], runs[i], dist));
        // A run that ends in an error line fails for a reason in the distribution (or in the
        // CONFIG.SYS given): drive C is otherwise fresh.
        const std::string &result = report.rows[i].runs[0].result;
        if (runs[i].status < 0 || result.rfind(TEXT_ERROR, 0) == 0)
            endings.push_back({versions[i].label, "the run ends \"" + result + "\""});
    }
    if (options.config_sys) note_config_after(runs, report);

    report.findings = check_distribution(dist);
    if (options.dos)
        run_dos_beside(options, kernels_to_run(kernels, dist, report), dist, runs, report,
                       dos_findings);
    add_by_rows(report.findings, endings);
    add_by_rows(report.findings, dos_findings);
    sort_by_kind(report.findings);
    report.status = refused(report.findings, options.strict) ? 1 : 0;
    if (options.json)
        print_json_report(report);
    else
        print_text_report(report, quiet_output);
    return report.status;
}
