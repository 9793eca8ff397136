// Host files and folders named on a command line, which may be anything: only regular files are
// read, their size known before, and scratch folders go under TMPDIR without an exception.
#pragma once
#include <stdint.h>
#include <string>

// "" when `path` names a regular file (through symbolic links), with its size; else what it is
// instead or why it cannot be looked at ("a folder, not a file", "no such file").
std::string regular_file_size(const std::string &path, uint64_t &size);
// The whole of a regular file of at most `limit` bytes; "" or what is wrong (one line).
std::string read_regular_file(const std::string &path, uint64_t limit, std::string &bytes);
// A fresh folder TAG-XXXXXX under TMPDIR (/tmp without it); "" or why there is none.
std::string make_scratch_folder(const std::string &tag, std::string &path);
// Replaces the file `path` with `bytes`, whole or not at all: they are written under a temporary
// name in the same folder, flushed to the disk, and only then renamed over `path`, so that a
// failed write (a full disk, say) leaves the old file as it was and no temporary file behind.
// "" or what failed (one line, without the path).
std::string write_file_whole(const std::string &path, const std::string &bytes);
// Removes a folder and everything below it, read-only entries included.
void remove_tree(const std::string &path);
