// install-sim's distribution: a folder as it stands, or a floppy image whose usable files are
// taken into a scratch folder for the run.
#include "sim_dist.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "host/fat_layout.h"
#include "host/floppy_image.h"
#include "host/host_files.h"

// Empty until an image is first used, which also tells that the exit handler is not registered
// yet.
static std::string scratch_folder;

static void remove_scratch_folder() {
    remove_tree(scratch_folder);
}

std::string sim_use_distribution(const std::string &path, sim_options &options,
                                 std::vector<std::string> &notes) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such folder or file";
    // An order left by an earlier image must not apply to this distribution; with an empty order
    // the model sorts by name.
    options.dir_order.clear();
    if (S_ISDIR(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved)) return "no such folder or file";
        options.current_dir = resolved;
        return "";
    }
    floppy_image image;
    std::string problem = read_floppy(path, image);
    if (!problem.empty()) return problem;
    std::string folder;
    problem = make_scratch_folder("install-sim", folder);
    if (!problem.empty()) return problem + " for the image's files";
    // One registration is enough, because the handler reads the folder's name when it runs. A
    // second image removes the earlier folder here, before its name is overwritten.
    if (scratch_folder.empty())
        std::atexit(remove_scratch_folder);
    else
        remove_scratch_folder(); // an earlier --dist
    // Kept before the extraction, so that a half-filled folder is also removed at exit.
    scratch_folder = folder;
    problem = extract_floppy(image, scratch_folder);
    if (!problem.empty()) return problem;
    options.current_dir = scratch_folder;
    for (const floppy_entry &e : image.root) {
        if (e.usable())
            options.dir_order.push_back(e.dos_name);
        else
            notes.push_back(printable_name(e.dos_name) + ": " + left_out_reason(e));
    }
    return "";
}
