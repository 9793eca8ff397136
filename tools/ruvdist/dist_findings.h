// The check of a distribution without running it: what is missing, what the installer cannot
// use, and what it will do otherwise than a distributor may expect.
#pragma once
#include <cstdio>
#include <vector>

#include "distribution.h"

// Errors first, then warnings, then notices (files the installer never uses), each in the order
// of the distribution's files.
std::vector<finding> check_distribution(const distribution &dist);
// What is wrong with a logo file, or what the screen makes of it.
std::vector<finding> check_logo(const std::string &name, const std::string &file);
// One line each: "error: FILE: text", "warning: FILE: text" or "notice: FILE: text".
void print_findings(const std::vector<finding> &findings, std::FILE *to);
bool has_error(const std::vector<finding> &findings);
// An error, or with `strict` a warning as well: the distribution is refused (exit status 1).
bool refused(const std::vector<finding> &findings, bool strict);
