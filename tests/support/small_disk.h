// A real small file system for the tests of a full disk: a tmpfs mounted in a child process's own
// mount namespace, which nothing else sees and which goes with the child, however it ends.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

// No file system can be mounted here (no privilege to, neither as root nor in a user namespace).
struct no_small_disk : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs `work` in a child process in which a tmpfs of `kilobytes` KB is mounted on the existing
// folder `mount_point`; the folder is as it was for everyone else. `work` sees the rest of the
// file system as the test does, and leaves what the test is to look at outside the mount point.
// Throws no_small_disk, or std::runtime_error when `work` did not end normally.
void on_small_disk(const std::string &mount_point, int kilobytes,
                   const std::function<void()> &work);

// Fills the file system of `folder` with the file `folder/name` until nothing more fits, then
// gives `leave` bytes back (whole pages of the file system, rounded up).
void fill_disk(const std::string &folder, const std::string &name, size_t leave);
