#include "cut_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "host/fat_layout.h"
#include "host/host_files.h"

namespace {

const size_t SECTOR = 512;

bool write_whole(int fd, const char *data, size_t size, off_t at) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, at);
        if (n <= 0) return false;
        data += n, size -= (size_t)n, at += n;
    }
    return true;
}

} // namespace

std::string disk_after(const recorded_run &run, size_t k) {
    std::string disk = run.base;
    for (size_t i = 0; i < k; i++)
        disk.replace(run.writes[i].sector * SECTOR, run.writes[i].data.size(), run.writes[i].data);
    return disk;
}

std::string writes_problem(const recorded_run &run) {
    for (size_t i = 0; i < run.writes.size(); i++)
        if (run.writes[i].sector > run.base.size() / SECTOR ||
            run.writes[i].data.size() > run.base.size() - run.writes[i].sector * SECTOR)
            return "write " + std::to_string(i + 1) + " lies beyond the disk";
    return "";
}

volume_state read_volume_state(std::string &volume) {
    volume_state s;
    fat_volume v;
    s.problem = volume.size() < SECTOR ? "shorter than one sector: no FAT volume"
                                       : geometry_of(read_bpb(volume), volume.size(), v.g);
    if (s.problem.empty()) {
        v.bytes.swap(volume);
        s.problem = read_drive_files(v, s.files);
        if (s.problem.empty()) s.run_digest = run_state_digest(v, s.files);
        v.bytes.swap(volume);
    }
    if (s.problem.empty()) {
        s.files_digest = state_digest(s.files);
    } else {
        s.files.clear();
        s.files_digest = s.run_digest = text_digest("!" + s.problem);
    }
    return s;
}

cut_walk::~cut_walk() {
    if (fd_ >= 0) close(fd_);
}

std::string cut_walk::start(const std::string &volume_file) {
    volume_ = run_.base.substr(offset_);
    volume_file_ = volume_file;
    k_ = 0;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (volume_file.empty()) return "";
    fd_ = open(volume_file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0 || !write_whole(fd_, volume_.data(), volume_.size(), 0))
        return volume_file + ": cannot be written";
    return "";
}

std::string cut_walk::step() {
    const sector_write &w = run_.writes[k_++];
    uint64_t from = w.sector * SECTOR, to = from + w.data.size();
    // The sectors before the volume matter only to a boot.
    if (to <= offset_) return "";
    uint64_t skip = from < offset_ ? offset_ - from : 0;
    volume_.replace(from + skip - offset_, w.data.size() - skip, w.data, skip);
    if (fd_ >= 0 && !write_whole(fd_, w.data.data() + skip, w.data.size() - skip,
                                 (off_t)(from + skip - offset_)))
        return volume_file_ + ": cannot be written";
    return "";
}

std::string write_scratch_file(const std::string &path, const std::string &bytes) {
    const size_t BLOCK = 4096;
    static const char ZEROS[BLOCK] = {};
    unlink(path.c_str());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    bool written = ftruncate(fd, (off_t)bytes.size()) == 0;
    for (size_t at = 0; written && at < bytes.size(); at += BLOCK) {
        size_t size = std::min(BLOCK, bytes.size() - at);
        if (std::memcmp(bytes.data() + at, ZEROS, size) == 0) continue;
        written = write_whole(fd, bytes.data() + at, size, (off_t)at);
    }
    int failure = written ? 0 : errno ? errno : ENOSPC;
    if (close(fd) != 0 && !failure) failure = errno;
    return failure ? std::strerror(failure) : "";
}

fsck_report fsck_of_volume(const std::string &volume, const std::string &volume_file) {
    std::string problem = write_scratch_file(volume_file, volume);
    if (problem.empty()) return run_fsck(volume_file);
    fsck_report report;
    report.problem = volume_file + ": " + problem;
    return report;
}

drive_state read_drive_state(std::string &volume, const std::string &volume_file) {
    drive_state d;
    volume_state s = read_volume_state(volume);
    d.files = s.files;
    d.problem = s.problem;
    if (!volume_file.empty()) d.fsck = fsck_of_volume(volume, volume_file);
    return d;
}
