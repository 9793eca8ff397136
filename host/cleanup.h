// What a host tool leaves behind when it is interrupted: nothing. Each tool's main installs the
// handlers first; from then on SIGINT, SIGTERM and SIGHUP end every child process the tool
// started (and the process group of each), remove its scratch folders and the temporary files of
// its outputs, and end the tool by the same signal, so that a shell sees 128 + its number (130,
// 143, 129) and a script that runs the tool stops as well.
//
// make_scratch_folder and write_file_whole (host_files.h) register what they make, fork_child
// the children. A forked child that does not exec keeps the handlers but
// never touches its parent's registrations: the first registration in the child starts an empty
// list of its own, and a signal before that ends the child alone.
#pragma once
#include <string>
#include <sys/types.h>

// SIGINT, SIGTERM and SIGHUP clean up, then end the process by the signal.
void clean_up_on_signals();

// What a signal removes: a folder with everything below it, or a file; `forget_path` once the
// folder is gone or the file has its final name. False when the list is full (64 at a time):
// the path is then not removed on a signal.
bool remove_on_signal(const std::string &path, bool folder);
void forget_path(const std::string &path);

// fork(), the child in a process group of its own and listed: a signal sends it and its group
// SIGTERM, waits up to two seconds for them to end, then kills what is left. The child (0
// returned) starts with the signals as they were before; one that execs calls
// default_signals_in_child first. `forget_child` once the child has been waited for.
pid_t fork_child();
void forget_child(pid_t child);

// Holds the three signals back, so that a registration and what it registers happen together
// (the folder made and listed, the child forked and listed); while one is held, the others wait.
class signals_held {
  public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;
};

// In a forked child just before exec: the signals' default handling and none held back, as the
// program run expects to find them.
void default_signals_in_child();

// Removes a folder and everything below it, read-only folders included, with system calls
// alone, so that a signal handler may use it; a symbolic link is removed, never followed.
void remove_tree_now(const char *path);
