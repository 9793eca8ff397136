// What the logo command asks of the host paths it is given: an input is a regular file, read
// through a descriptor opened without waiting (a FIFO never blocks it); an output is a regular
// file or a new name, and none of the inputs.
#pragma once
#include <string>
#include <sys/stat.h>
#include <vector>

// "a folder", "a FIFO", "a device", "a socket": what a path is when it is not a regular file.
std::string kind_of(const struct stat &st);

// A regular file opened for reading: its descriptor, or -1 with `problem` set (one line).
int open_regular_file(const std::string &path, std::string &problem);

struct named_path {
    std::string what, path; // "the picture", "in.png"
};

// "" when `path` may be written as an output: a regular file or a name not yet taken, whose
// folder exists, and none of `others` (also not through another path or a hard link).
std::string output_problem(const std::string &path, const std::vector<named_path> &others);
