// ruvdist check DIST: the findings, and one run of the installer on the PC model for each row
// of its DOS version decision, in the distribution's directory order, as a table.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "dist_findings.h"
#include "installer_rules.h"
#include "model_runs.h"

namespace {

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

// The rest of the line after `label` in `text`, without the line end; "" when it is not there.
std::string after(const std::string &text, const std::string &label) {
    size_t at = upper(text).find(upper(label));
    if (at == std::string::npos) return "";
    size_t start = at + label.size();
    size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The line that begins with `start`, or "".
std::string line_with(const std::string &text, const std::string &start) {
    size_t at = text.find(start);
    if (at == std::string::npos) return "";
    size_t end = text.find_first_of("\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct table_row {
    std::string version, driver, capacity, companion, result;
};

table_row row_of(const dos_row &dos, const model_outcome &run, const distribution &dist) {
    table_row row{dos.label, "-", "-", "-", ""};
    std::string device = after(run.config_sys, "device=c:\\ruv\\");
    if (!device.empty()) row.driver = upper(device);
    std::string capacity = after(run.out, "Ruv Capacity: ");
    if (!capacity.empty()) row.capacity = capacity;
    if (row.driver != "-") {
        row.companion = companion_of(row.driver);
        if (!find_file(dist, row.companion)) row.companion += " (missing)";
    }
    if (run.status == 0) {
        row.result = "installed";
    } else {
        row.result = line_with(run.out, "*** ERROR: ");
        if (row.result.empty()) row.result = line_with(run.out, "Can't find the driver");
        if (row.result.empty())
            row.result = run.status < 0 ? "the model's run broke off"
                                        : "exit status " + std::to_string(run.status);
    }
    return row;
}

void print_table(const std::vector<table_row> &rows) {
    std::vector<table_row> all = {
        {"DOS version", "driver file", "capacity", "companion", "result"}};
    all.insert(all.end(), rows.begin(), rows.end());
    size_t width[4] = {0, 0, 0, 0};
    for (const table_row &r : all) {
        const std::string *cells[4] = {&r.version, &r.driver, &r.capacity, &r.companion};
        for (int i = 0; i < 4; i++)
            width[i] = std::max(width[i], cells[i]->size());
    }
    for (const table_row &r : all)
        std::printf("%-*s  %-*s  %-*s  %-*s  %s\n", (int)width[0], r.version.c_str(), (int)width[1],
                    r.driver.c_str(), (int)width[2], r.capacity.c_str(), (int)width[3],
                    r.companion.c_str(), r.result.c_str());
}

} // namespace

int check_command(const std::vector<std::string> &args) {
    if (args.size() != 1) return usage_error("check needs one distribution: ruvdist check DIST");
    distribution dist;
    std::string problem = load_distribution(args[0], dist);
    if (!problem.empty()) return usage_error(args[0] + ": " + problem);

    std::vector<model_request> requests;
    for (const dos_row &dos : DOS_ROWS) {
        model_request r;
        r.dist_dir = dist.folder;
        r.dir_order = dist.order;
        r.major = dos.major;
        r.minor = dos.minor;
        requests.push_back(r);
    }
    std::vector<model_outcome> runs = run_on_model(requests);
    std::vector<table_row> rows;
    for (size_t i = 0; i < runs.size(); i++)
        rows.push_back(row_of(DOS_ROWS[i], runs[i], dist));

    std::printf("%s: %s, as the installer sees it on the PC model\n", args[0].c_str(),
                dist.image ? "floppy image, in its directory order" : "folder, in name order");
    print_table(rows);
    std::fflush(stdout);
    std::vector<finding> findings = check_distribution(dist);
    print_findings(findings, stderr);
    return has_error(findings) ? 1 : 0;
}
