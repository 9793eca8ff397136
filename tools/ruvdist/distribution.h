// A distribution as DOS will see it: a folder (its 8.3 names, in the model's name order) or a
// floppy image (its root directory, in directory order, its usable files copied into a scratch
// folder for the PC model). Names that DOS cannot see as they were meant, and files that cannot
// be read, are kept as findings.
#pragma once
#include <memory>
#include <stdint.h>
#include <string>
#include <vector>

#include "findings.h"
#include "host/floppy_image.h"

// A fresh folder under TMPDIR, removed with its contents at destruction (and on a signal). Throws
// machine_failure with one line when there can be none.
class scratch_dir {
  public:
    explicit scratch_dir(const std::string &tag);
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

struct dist_file {
    std::string dos_name;  // upper case, as DOS reports it
    std::string host_path; // where the model reads it
    bool directory = false, hidden = false, system = false, read_only = false;
    uint32_t size = 0;
};

struct distribution {
    std::string source;             // the folder or image as given
    bool image = false;             // a floppy image
    std::string folder;             // the host folder that the model runs in
    std::vector<std::string> order; // the image's directory order; empty for a folder
    std::vector<dist_file> files;   // in directory order
    std::vector<finding> name_findings;
    floppy_image floppy; // the image as read, for an image
    std::unique_ptr<scratch_dir> scratch;
};

// "" on success, else why it cannot be read (one line): read_distribution, then
// place_for_model.
std::string load_distribution(const std::string &path, distribution &dist);
// The distribution read, an image's files not yet in a host folder (their host_path empty).
std::string read_distribution(const std::string &path, distribution &dist);
// An image's usable files copied into a scratch folder under TMPDIR, where the model reads them;
// nothing for a folder. Throws machine_failure when they cannot be.
void place_for_model(distribution &dist);
// The bytes of the distribution's files, as the model's runs copy them.
uint64_t files_bytes(const distribution &dist);
// The entry of that DOS name (any case), or nullptr.
const dist_file *find_file(const distribution &dist, const std::string &dos_name);
// A distribution's file: no more than a floppy holds, a regular file; "" when it cannot be read.
std::string read_bytes(const std::string &path);
