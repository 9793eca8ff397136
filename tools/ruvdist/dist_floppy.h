// A distribution folder as the files of its floppy image: in name order (the order in which the
// model lists the folder, so that a check of the folder holds for the floppy), each with its
// attributes as the model reads them from the host file.
#pragma once
#include <vector>

#include "distribution.h"
#include "floppy_writer.h"

enum : int { DEFAULT_FLOPPY_KB = 1440 };

// The files; a folder inside the distribution is left out (check_distribution reports it).
std::vector<floppy_file> floppy_files_of(const distribution &dist);
// The image that `ruvdist floppy DIST OUT.img` writes, at the default size.
std::string default_floppy_image(const distribution &dist);
