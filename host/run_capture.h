// A program run by a host tool for its output: dos-run asked which kernels it has, fsck.fat, a
// boot of drive C.
#pragma once
#include <string>
#include <vector>

// Runs argv (argv[0] looked up on PATH unless it holds a slash) with /dev/null as its input, as a
// child that a signal to this tool ends (host/cleanup.h). Its standard output goes into `out`, its
// standard error into `err`, or into `out` as well when `err` is null. The exit status, or -1
// when it could not be started or was ended by a signal; 127 when the program could not be run.
int run_capture(const std::vector<std::string> &argv, std::string &out, std::string *err);
