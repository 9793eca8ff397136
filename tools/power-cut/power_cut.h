// What the parts of power-cut share: the options, a cut point's judgement, the outcomes of its
// boot and of the runs again, the run as recorded and its distinct states. power_cut_main.cpp
// reads the run and judges the cut points, boots.cpp boots them, runs_again.cpp runs the
// installer again, report.cpp prints the lines and rows.
#pragma once
#include <map>
#include <stdint.h>
#include <string>
#include <vector>

#include "cut_walk.h"
#include "drive_files.h"
#include "fsck_findings.h"
#include "host/write_log.h"
#include "next_run.h"

inline constexpr uint64_t DISK_LIMIT = 512ull * 1024 * 1024; // the largest disk taken

// The command line (see --help).
struct options {
    std::string base, log, name = "-", driver = "RUV\\QZ5M120A.SYS", boot = "every", boot_tool;
    std::string boot_timeout = "60";
    std::string again = "none", again_tool, double_runs = "none";
    uint64_t double_sample = 0; // at most so many runs again are cut (0: every one that wrote)
    std::vector<std::string> again_args;
    uint64_t offset = 63 * 512;
    std::string keep_image; // --keep-cut: the image to write, and its cut point
    uint64_t keep_k = 0;
};

// "power-cut: TEXT" on standard error; `status`.
int fail(int status, const std::string &text);

struct cut_point {
    size_t k;
    size_t state;               // its distinct state of the files, which a boot sees
    size_t run_state;           // its distinct state as a run sees it
    std::string config, driver; // their classes
    bool loads_driver = false;  // CONFIG.SYS names the driver's path
    bool whole = false;         // (b)
    fsck_report fsck;           // (c)
};

struct boot_outcome {
    bool booted = false; // this state itself was booted (else its kind's stands for it)
    bool prompt = false;
    std::string last_line; // the screen's last line that is not blank
    std::string screen;
};

// (d) for one state: the run again, and with --double the third runs on its cut points.
struct again_outcome {
    bool ran = false; // on this state itself (else its kind's stands for it)
    next_run_verdict verdict;
    size_t third_runs = 0; // cut points of the run again run a third time
    size_t third_made = 0; // of them the states not judged before (the others take that verdict)
    std::vector<std::string> third_wrong; // "j=12: what is wrong"
};

// The run as recorded, and what it leaves when it is not cut.
struct run_record {
    recorded_run disk;
    std::vector<drive_file> before, after; // drive C's files before and after the whole run
    installation whole;
    const std::string *old_config = nullptr, *new_config = nullptr, *first_pass = nullptr;
    const std::string *old_driver = nullptr, *new_driver = nullptr;
};

// The first cut point of each distinct state: of the files (boots), and as a run sees it.
struct distinct_states {
    std::vector<size_t> first_k, run_first_k;
    std::vector<drive_state> run_start; // drive C as a run again finds it, by run state
    std::vector<uint64_t> run_digest;   // and its digest
};

// A disk image into a scratch file of that name, anew.
bool write_image(const std::string &path, const std::string &image);
// A write log's writes; 0 or the status. A run that writes nothing may leave its log empty
// (QEMU writes the superblock at the first flush).
int read_log(const std::string &path, const std::string &disk, std::vector<sector_write> &writes);
// What CONFIG.SYS and the driver hold: the states of one kind start alike.
std::string kind_of(const cut_point &p);
// What a run again finds: the same, and which files and folders fsck.fat finds broken.
std::string again_kind_of(const cut_point &p);

// boots.cpp
// (a): each state (--boot every), or the first of each kind (kinds), booted once from the disk
// of its first cut point. 0 or the status.
int boot_states(const options &o, const run_record &run, const std::string &scratch,
                const std::vector<cut_point> &points, const std::vector<size_t> &first_k_of_state,
                std::vector<boot_outcome> &outcomes, std::map<std::string, size_t> &booted_kind);

// runs_again.cpp
// What is wrong after a run, in a few words.
std::string wrong_of(const next_run_verdict &v);
// (d) on each state (--again every) or the first of each kind (kinds); with --double, each run
// again recorded, and those that wrote (or --double-sample of them, spread over them) cut and
// run a third time. 0 or the status.
int run_states_again(const options &o, const run_record &run, const std::string &scratch,
                     const std::vector<cut_point> &points, const distinct_states &states,
                     std::vector<again_outcome> &outcomes, std::map<std::string, size_t> &run_kind);

// report.cpp
// One line per cut point, the screens of the boots without a prompt, the rows and the judges
// that failed; 0 when every cut point passes, else 1.
int report(const options &o, const run_record &run, const std::vector<cut_point> &points,
           const distinct_states &states, const std::vector<boot_outcome> &boots,
           const std::map<std::string, size_t> &booted_kind,
           const std::vector<again_outcome> &agains, const std::map<std::string, size_t> &run_kind);
