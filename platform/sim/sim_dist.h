// install-sim's distribution, as the model sees it.
#pragma once
#include <string>
#include <vector>

#include "sim_machine.h"

// install-sim's distribution: a folder (its files in the model's name order) or a floppy image
// (its usable files taken into a scratch folder that goes away when the process ends, seen in
// the image's directory order). Sets `current_dir` and `dir_order`; "" or what is wrong. Entries
// that the model leaves out are said in `notes`, one line each: the name, printable, and why.
std::string sim_use_distribution(const std::string &path, sim_options &options,
                                 std::vector<std::string> &notes);
