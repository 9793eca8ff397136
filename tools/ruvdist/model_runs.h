// Runs of the installer on the PC model, each in a child process of its own with a fresh drive C
// in a scratch folder; the runs go side by side.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <stdint.h>
#include <string>
#include <vector>

// Drive C after a run: every folder (its path and "/") and file, by path from the root in the
// host's form ("RUV/QZ5M120A.SYS"), with the files' bytes.
using drive_tree = std::map<std::string, std::string>;
drive_tree read_drive_tree(const std::string &root);

// Runs side by side, one child process each: run i gets a scratch folder DIR with a fresh drive C,
// DIR/c, that holds `configs[i]` as CONFIG.SYS when there is one. `child(i, DIR)` is the child's
// work, with no standard input and its standard output and error in DIR/stdout and DIR/stderr;
// it must end the process; `collect(i, DIR, status)` follows for each run once all have
// ended, `status` the child's exit status or -1. The scratch folders go afterwards, and with a
// signal the children too (host/cleanup.h). Throws machine_failure when the scratch folder cannot
// be filled, or, unless `room_per_run` is 0, has not the room for that many bytes a run before
// the runs or has little left after them.
void run_side_by_side(const std::string &tag, uint64_t room_per_run,
                      const std::vector<std::optional<std::string>> &configs,
                      const std::function<void(size_t, const std::string &)> &child,
                      const std::function<void(size_t, const std::string &, int)> &collect);

struct model_request {
    std::string dist_dir;                  // the current directory of the run
    std::vector<std::string> dir_order;    // its directory order; empty: by name
    uint8_t major = 5, minor = 0;          // what DOS reports as its version
    std::optional<std::string> config_sys; // C:\CONFIG.SYS before the run; none: drive C empty
    std::string screenshot; // PNG of the screen when graphics mode was left; "": none
};

struct model_outcome {
    int status = -1;        // exit status; -1 when the run did not end normally
    std::string out, err;   // standard output and standard error
    std::string config_sys; // C:\CONFIG.SYS afterwards ("" when there is none)
    drive_tree drive_c;
};

// What a run on the model may write: the distribution's files copied to drive C, CONFIG.SYS and
// its copy three times over, the output and a screenshot.
uint64_t model_run_room(uint64_t dist_bytes, uint64_t config_bytes);
// With `mind_room`, the room that the runs take is looked for before and after them, as
// run_side_by_side does, and its want is the machine's failure.
std::vector<model_outcome> run_on_model(const std::vector<model_request> &requests,
                                        bool mind_room = false);
