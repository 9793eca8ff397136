// Runs a piece of the installer in a child process, for what ends the process (end_process)
// and for what it writes to standard output.
#pragma once
#include <functional>

#include "harness.h"

// Forks; the child runs `body` with its standard output on a pipe and should end the process
// itself. Gives the child's exit status and standard output (standard error is left as it is).
run_result run_in_child(const std::function<void()> &body);
