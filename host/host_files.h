// Host files and folders named on a command line, which may be anything: only regular files are
// read, their size known before, and scratch folders go under TMPDIR without an exception.
#pragma once
#include <stdexcept>
#include <stdint.h>
#include <string>

// A failure of the machine, not of what the tool was given: a scratch folder that cannot be made
// or filled, an output that cannot be written, a child that cannot be run. Its text is one line
// that names the place and what failed; the tools end on it with status 2.
class machine_failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "" when `path` names a regular file (through symbolic links), with its size; else what it is
// instead or why it cannot be looked at ("a folder, not a file", "no such file").
std::string regular_file_size(const std::string &path, uint64_t &size);
// The whole of a regular file of at most `limit` bytes; "" or what is wrong (one line).
std::string read_regular_file(const std::string &path, uint64_t limit, std::string &bytes);
// A fresh folder TAG-XXXXXX under TMPDIR (/tmp without it), removed should a signal end the
// tool (cleanup.h); "" or why there is none.
std::string make_scratch_folder(const std::string &tag, std::string &path);
// "" when the file system of the scratch folder `folder` has room for `bytes` more and some to
// spare (128 KB, a few files), else one line that names the folder it is in (the TMPDIR) and
// says how little it has ("/tmp/x: 60 KB free, ..."): a scratch folder that fills up would make
// the runs in it fail for want of room.
std::string scratch_room_problem(const std::string &folder, uint64_t bytes);
// The same for TMPDIR (/tmp without it) itself, before anything is put there: the free space as
// the user sees it.
std::string tmpdir_room_problem(uint64_t bytes);
// Replaces the file `path` with `bytes`, whole or not at all: they are written under a temporary
// name in the same folder, flushed to the disk, and only then renamed over `path`, so that a
// failed write (a full disk, say) or a signal leaves the old file as it was and no temporary
// file behind. The new file keeps the old one's mode; a symbolic link's target is replaced, the
// link kept; a device or a FIFO is refused, never replaced. "" or what failed (one line,
// without the path).
std::string write_file_whole(const std::string &path, const std::string &bytes);
// The two halves of write_file_whole, for outputs that are to be replaced all or none: each is
// staged (written whole under its temporary name, flushed), and only when all are, committed
// (renamed over its name); a staged file not committed is discarded.
struct staged_file {
    std::string temp, target;
};
// "" or what failed, as write_file_whole says it (nothing is left behind then).
std::string stage_file_whole(const std::string &path, const std::string &bytes,
                             staged_file &staged);
std::string commit_staged_file(staged_file &staged);
void discard_staged_file(staged_file &staged);
// The same with the bytes of the regular file `from`, read as they are written (a disk image of
// many MB is never held), runs of zero bytes of 64 KB left as holes.
std::string copy_file_whole(const std::string &path, const std::string &from);
// "" when `path` may be an output that write_file_whole writes: a regular file (through a symbolic
// link too), or a name not yet taken (or a link to nothing) in a folder that exists; else what it
// is instead, one line without the path ("a FIFO, not a file that can be written", "its folder x
// does not exist").
std::string output_path_problem(const std::string &path);
// Writes `bytes` as the new file `path` (never over an entry or through a link there): "" or
// the system's reason why not, a full disk included.
std::string write_new_file(const std::string &path, const std::string &bytes);
// Removes a folder and everything below it, read-only entries included (remove_tree_now), and
// its registration for signals.
void remove_tree(const std::string &path);
