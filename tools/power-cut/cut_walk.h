// A run's disk as its recorded sector writes change it: the disk before the run, the writes in
// order, and the volume after each prefix of them (cut point k: the first k writes reached the
// disk), changed write by write in memory and in a file of its own for fsck.fat.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "drive_files.h"
#include "host/write_log.h"
#include "next_run.h"

struct recorded_run {
    std::string base; // the disk before the run
    std::vector<sector_write> writes;
};

// The disk after the first k writes.
std::string disk_after(const recorded_run &run, size_t k);
// "" or which write lies beyond the disk.
std::string writes_problem(const recorded_run &run);

// A volume's files as DOS reads them, and the digests of what a boot and a run see of it.
struct volume_state {
    std::vector<drive_file> files;
    std::string problem;   // "" or why the volume cannot be read
    uint64_t files_digest; // what a boot sees: the files
    uint64_t run_digest;   // what a run sees: the files, the folders' slots, the FAT
};
// The volume is read where it stands (it is moved into the FAT module's volume and back).
volume_state read_volume_state(std::string &volume);

class cut_walk {
  public:
    cut_walk(const recorded_run &run, uint64_t offset) : run_(run), offset_(offset) {}
    ~cut_walk();
    cut_walk(const cut_walk &) = delete;
    cut_walk &operator=(const cut_walk &) = delete;
    // Cut point 0, the volume also written to `volume_file` (none: "") and kept up to date there
    // for fsck.fat; "" or what failed.
    std::string start(const std::string &volume_file);
    // The next cut point; "" or what failed.
    std::string step();
    size_t k() const { return k_; }
    volume_state state() { return read_volume_state(volume_); }

  private:
    const recorded_run &run_;
    uint64_t offset_;
    std::string volume_, volume_file_;
    int fd_ = -1;
    size_t k_ = 0;
};

// A scratch file written anew with `bytes`, its blocks of zeros left as holes (a disk is mostly
// free clusters): "" or why not.
std::string write_scratch_file(const std::string &path, const std::string &bytes);
// fsck.fat's findings on a volume, written to `volume_file` for it (the report's problem says
// when it cannot be).
fsck_report fsck_of_volume(const std::string &volume, const std::string &volume_file);
// A volume's files, and with a `volume_file` fsck.fat's findings.
drive_state read_drive_state(std::string &volume, const std::string &volume_file);
