// The check of the logo file RUVLOGO.BMP: what keeps the installer from showing it, and what the
// screen makes of it.
#pragma once
#include <string>
#include <vector>

#include "findings.h"

// What is wrong with a logo file, or what the screen makes of it; `name` is the file's name in
// the lines.
std::vector<finding> check_logo(const std::string &name, const std::string &file);
