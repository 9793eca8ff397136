// The check of a distribution without running it: what is missing, what the installer cannot
// use, and what it will do otherwise than a distributor may expect.
#pragma once
#include <cstdio>
#include <vector>

#include "distribution.h"

// Errors first, then warnings, then notices (files the installer never uses), each in the order
// of the distribution's files.
std::vector<finding> check_distribution(const distribution &dist);
