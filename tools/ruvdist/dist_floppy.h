// A distribution folder as the files of its floppy image: in name order (the order in which the
// model lists the folder, so that a check of the folder holds for the floppy), each with its
// attributes as the model reads them from the host file.
#pragma once
#include <vector>

#include "distribution.h"
#include "floppy_writer.h"

enum : int { DEFAULT_FLOPPY_KB = 1440 };

// The files by name and size (their sizes as the folder has them now); a folder inside the
// distribution is left out (check_distribution reports it).
std::vector<sized_file> floppy_sizes_of(const distribution &dist);
// The files, read, when they fit on `format`, each dated by its modification time in local time;
// "" or why not: what does not fit (fit_problem), or why a file cannot be read (the first such),
// as "NAME: why".
std::string floppy_files_of(const distribution &dist, const floppy_format &format,
                            std::vector<floppy_file> &files);
// The image that `ruvdist floppy DIST OUT.img` writes, at the default size; "" or why there is
// none (a file that cannot be read, files that do not fit).
std::string default_floppy_image(const distribution &dist, std::string &image);
