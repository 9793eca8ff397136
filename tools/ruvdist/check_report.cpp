#include "check_report.h"

#include <algorithm>
#include <cstdio>

#include "host/known_installers.h"
#include "host/printable.h"

namespace {

// The table's heading of a kernel's column: "result" for the model's, "on FreeDOS".
std::string column_of(const kernel_run &run) {
    return run.kernel == "model" ? "result" : "on " + run.title;
}

std::string dash_for_none(const std::string &cell) {
    return cell.empty() ? "-" : printable_text(cell);
}

void print_table(const check_report &report) {
    std::vector<std::vector<std::string>> lines = {
        {"DOS version", "driver file", "capacity", "companion"}};
    if (!report.rows.empty())
        for (const kernel_run &run : report.rows[0].runs)
            lines[0].push_back(column_of(run));
    for (const check_row &row : report.rows) {
        std::vector<std::string> cells = {printable_text(row.version), dash_for_none(row.driver),
                                          dash_for_none(row.capacity),
                                          dash_for_none(row.companion)};
        if (row.companion_missing) cells.back() += " (missing)";
        for (const kernel_run &run : row.runs)
            cells.push_back(printable_text(run.result));
        lines.push_back(cells);
    }
    std::vector<size_t> width(lines[0].size(), 0);
    for (const std::vector<std::string> &cells : lines)
        for (size_t i = 0; i < cells.size() && i < width.size(); i++)
            width[i] = std::max(width[i], cells[i].size());
    for (const std::vector<std::string> &cells : lines) {
        std::string text;
        for (size_t i = 0; i < cells.size(); i++)
            text += i + 1 == cells.size()
                        ? cells[i]
                        : cells[i] + std::string(width[i] - cells[i].size() + 2, ' ');
        std::printf("%s\n", text.c_str());
    }
}

// A JSON string of a text: printable first (ASCII, every other byte as \xNN), then quoted.
std::string json(const std::string &text) {
    std::string out = "\"";
    for (char c : printable_text(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
std::string json_or_null(const std::string &text) {
    return text.empty() ? "null" : json(text);
}

} // namespace

void print_text_report(const check_report &report, bool quiet) {
    if (!quiet) {
        std::string kernels;
        for (const kernel_run &run :
             report.rows.empty() ? std::vector<kernel_run>{} : report.rows[0].runs)
            if (run.kernel != "model")
                kernels += (kernels.empty() ? " and on " : " and ") + run.title;
        std::printf("%s: %s, as the installer sees it on the PC model%s\n",
                    printable_name(report.source).c_str(),
                    report.image ? "floppy image, in its directory order" : "folder, in name order",
                    kernels.c_str());
        print_table(report);
        if (!report.config_row.empty()) {
            std::printf("CONFIG.SYS after the run of %s:\n", report.config_row.c_str());
            for (const std::string &line : report.config_lines)
                std::printf("    %s\n", printable_text(line).c_str());
        }
    }
    std::fflush(stdout);
    print_findings(report.findings, stderr, quiet);
}

void print_json_report(const check_report &report) {
    std::string tool = version_text("ruvdist");
    std::string out = "{\n  \"format\": " + std::to_string(CHECK_JSON_FORMAT) +
                      ",\n  \"tool\": " + json(tool.substr(0, tool.find('\n'))) +
                      ",\n  \"distribution\": " + json(report.source) +
                      ",\n  \"form\": " + (report.image ? "\"image\"" : "\"folder\"") +
                      ",\n  \"kernels\": [";
    for (size_t i = 0; i < report.kernels.size(); i++) {
        const kernel_asked &k = report.kernels[i];
        out += std::string(i ? "," : "") + "\n    {\"kernel\": " + json(k.kernel) +
               ", \"title\": " + json(k.title) + ", \"ran\": " + (k.ran ? "true" : "false") +
               ", \"reason\": " + json_or_null(k.reason) + "}";
    }
    out += "\n  ],\n  \"rows\": [";
    for (size_t i = 0; i < report.rows.size(); i++) {
        const check_row &row = report.rows[i];
        out += std::string(i ? "," : "") + "\n    {\"dos_version\": " + json(row.version) +
               ", \"driver\": " + json_or_null(row.driver) +
               ", \"capacity\": " + json_or_null(row.capacity) +
               ", \"companion\": " + json_or_null(row.companion) +
               ", \"companion_missing\": " + (row.companion_missing ? "true" : "false") +
               ",\n     \"runs\": [";
        for (size_t k = 0; k < row.runs.size(); k++) {
            const kernel_run &run = row.runs[k];
            out += std::string(k ? ", " : "") + "{\"kernel\": " + json(run.kernel) +
                   ", \"status\": " + (run.status < 0 ? "null" : std::to_string(run.status)) +
                   ", \"result\": " + json(run.result) + "}";
        }
        out += "]}";
    }
    out += "\n  ],\n  \"config_sys_after\": ";
    if (!report.config_given || report.config_row.empty()) {
        out += "null";
    } else {
        out += "{\"dos_version\": " + json(report.config_row) + ", \"lines\": [";
        for (size_t i = 0; i < report.config_lines.size(); i++)
            out += std::string(i ? ", " : "") + json(report.config_lines[i]);
        out += "]}";
    }
    out += ",\n  \"findings\": [";
    for (size_t i = 0; i < report.findings.size(); i++) {
        const finding &f = report.findings[i];
        out += std::string(i ? "," : "") + "\n    {\"kind\": \"" + kind_name(f.kind) +
               "\", \"file\": " + json(f.file) + ", \"text\": " + json(f.text) + "}";
    }
    out += std::string(report.findings.empty() ? "" : "\n  ") +
           "],\n  \"status\": " + std::to_string(report.status) + "\n}\n";
    std::fputs(out.c_str(), stdout);
}
