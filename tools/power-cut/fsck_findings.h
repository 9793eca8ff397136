// What fsck.fat -n finds on a volume, finding by finding: a path (or two, for files that share
// clusters) with what is wrong with it ("/RUV/QZ5M120A.NEW Contains a free cluster (65).
// Assuming EOF."), or a finding of the whole volume ("Reclaimed 1 unused cluster (2048
// bytes).", "FATs differ but appear to be intact. Using first FAT."). A run after a cut is
// judged by the findings it adds to those the cut left.
#pragma once
#include <string>
#include <vector>

struct fsck_report {
    bool ran = false;                  // fsck.fat ran to its end
    std::string problem;               // else why not
    std::vector<std::string> findings; // in fsck.fat's order; none: the volume is sound
    // Each finding as its path and the kind of what is wrong with it ("/RUV: a chain that runs
    // into a free cluster"), or its kind alone ("lost clusters"): the same fault at another
    // cluster, of another size or said in other words is the same.
    std::vector<std::string> keys;
    // The keys that name a path: what a later run cannot trust.
    std::vector<std::string> untrusted;
};

// fsck.fat -n on the volume file (a minute at most).
fsck_report run_fsck(const std::string &volume_file);
// "clean", the first finding, or why fsck.fat did not run to its end: a cut point's line.
std::string fsck_first(const fsck_report &report);
// The findings of `after` whose keys `before` does not have.
std::vector<std::string> new_findings(const fsck_report &before, const fsck_report &after);
// A finding in a few words, for the report's row ("a chain that runs into a free cluster").
std::string fsck_kind(const std::string &finding);
