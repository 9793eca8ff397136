// (a): the states of drive C booted through the boot tool (tools/boot-drive-c), each distinct
// state once or the first of each kind.
#include <cstdio>

#include "host/run_capture.h"
#include "host/text_lines.h"
#include "power_cut.h"

namespace {

// The screen's last line that is not blank, a row of the full 80 columns joined with the rows
// it runs on into, cut to 60 characters.
std::string last_message(const std::string &screen) {
    std::vector<std::string> rows = lines_of(screen);
    std::string message;
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].empty()) continue;
        message = rows[i];
        while (rows[i].size() == 80 && i + 1 < rows.size() && !rows[i + 1].empty())
            message += rows[++i];
    }
    return message.size() > 60 ? message.substr(0, 57) + "..." : message;
}

// Boots the disk image through the boot tool.
int boot(const options &o, const std::string &image, boot_outcome &outcome) {
    std::string out;
    std::string boot_err;
    int status = run_capture({o.boot_tool, image, "--timeout", o.boot_timeout}, out, &boot_err);
    std::fputs(boot_err.c_str(), stderr); // what the boot tool says goes on to the lane's log
    if (status != 0 && status != 1)
        return fail(3, "the boot did not run (" + o.boot_tool + ", status " +
                           std::to_string(status) + "): " + out);
    outcome.booted = true;
    outcome.prompt = status == 0;
    size_t screen_at = out.find("screen:\n");
    outcome.screen = screen_at == std::string::npos ? "" : out.substr(screen_at + 8);
    outcome.last_line = last_message(outcome.screen);
    return 0;
}

} // namespace

// (a): each state (--boot every), or the first of each kind (kinds), booted once from the disk
// of its first cut point. 0 or the status.
int boot_states(const options &o, const run_record &run, const std::string &scratch,
                const std::vector<cut_point> &points, const std::vector<size_t> &first_k_of_state,
                std::vector<boot_outcome> &outcomes, std::map<std::string, size_t> &booted_kind) {
    outcomes.assign(first_k_of_state.size(), boot_outcome());
    std::string boot_file = scratch + "/disk.img";
    for (size_t s = 0; o.boot != "none" && s < first_k_of_state.size(); s++) {
        std::string kind = kind_of(points[first_k_of_state[s]]);
        if (o.boot == "kinds" && booted_kind.count(kind)) continue;
        if (!write_image(boot_file, disk_after(run.disk, first_k_of_state[s])))
            return fail(3, boot_file + ": cannot be written");
        int status = boot(o, boot_file, outcomes[s]);
        if (status != 0) return status;
        booted_kind.emplace(kind, s);
    }
    return 0;
}
