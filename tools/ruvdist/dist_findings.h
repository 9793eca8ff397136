// The check of a distribution without running it: what is missing, what the installer cannot
// use, and what it will do otherwise than a distributor may expect.
#pragma once
#include <cstdio>
#include <vector>

#include "distribution.h"

// Errors first, then warnings, then notices (files the installer never uses), each in the order
// of the distribution's files.
std::vector<finding> check_distribution(const distribution &dist);
// Whether COMMAND.COM of some DOS runs the distribution's INSTALL.COM when the user types its
// name: there is one, a file, and not a system file (neither MS-DOS 4.00 nor FreeDOS runs one).
bool installer_runs_on_dos(const distribution &dist);
