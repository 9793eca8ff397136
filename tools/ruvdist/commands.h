// The three commands of ruvdist; each gives the process's exit status: 0 done, 1 refused or
// errors found, 2 a bad command line.
#pragma once
#include <string>
#include <vector>

int logo_command(const std::vector<std::string> &args);
int check_command(const std::vector<std::string> &args);
int floppy_command(const std::vector<std::string> &args);

// "ruvdist: text" on standard error; gives 2.
int usage_error(const std::string &text);
