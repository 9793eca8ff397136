// The lists of what a signal removes and ends are fixed arrays, changed only while the signals
// are held back, so that the handler reads them whole; the handler itself makes system calls
// alone (kill, waitpid, nanosleep, unlink, openat, getdents64, unlinkat), as a handler must.
#include "cleanup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

enum : int { MAX_PATHS = 64, MAX_CHILDREN = 64, MAX_DEPTH = 64 };
const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

struct path_slot {
    bool used;
    bool folder;
    char path[PATH_MAX];
};
path_slot paths[MAX_PATHS];
pid_t children[MAX_CHILDREN]; // 0: a free slot

// The process whose lists these are; a forked child starts lists of its own.
pid_t owner = 0;
bool handlers_installed = false;

int held_depth = 0;
sigset_t mask_before;

sigset_t the_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : SIGNALS)
        sigaddset(&set, s);
    return set;
}

// In a forked child, the lists it inherited are its parent's: it starts empty ones.
void own_the_lists() {
    pid_t me = getpid();
    if (owner == me) return;
    std::memset(paths, 0, sizeof paths);
    std::memset(children, 0, sizeof children);
    owner = me;
}

void sleep_ms(long ms) {
    struct timespec t = {0, ms * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// ---- The descendants, from /proc ----
// A child's own children may have left its process group (GNU timeout makes one of its own), or
// be orphans that came to this process: every process below this one is looked for, by the
// parent of each, as /proc gives them.

enum : int { MAX_PROCESSES = 8192 };
struct process_entry {
    pid_t pid, parent;
    bool ended; // a zombie, gone once waited for
    bool below; // a descendant of this process
};
process_entry processes[MAX_PROCESSES];

// The decimal digits of `n` at `to`; the end of them.
char *put_number(char *to, long n) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0)
        *to++ = digits[--count];
    return to;
}

// The state and parent of a process from /proc/PID/stat: "PID (NAME) S PARENT ...", the name
// perhaps holding blanks and parentheses of its own.
bool read_process(pid_t pid, process_entry &e) {
    char path[40] = "/proc/";
    char *end = put_number(path + 6, pid);
    const char tail[] = "/stat";
    for (size_t i = 0; i < sizeof tail; i++)
        end[i] = tail[i];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return false;
    text[got] = 0;
    char *close_paren = nullptr;
    for (char *c = text; *c; c++)
        if (*c == ')') close_paren = c;
    if (!close_paren || close_paren[1] != ' ' || !close_paren[2] || close_paren[3] != ' ')
        return false;
    e.pid = pid;
    e.ended = close_paren[2] == 'Z' || close_paren[2] == 'X';
    e.parent = 0;
    for (char *c = close_paren + 4; *c >= '0' && *c <= '9'; c++)
        e.parent = e.parent * 10 + (*c - '0');
    e.below = false;
    return true;
}

// Lists the running processes below this one in `processes`; their number.
int find_descendants() {
    int count = 0;
    int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return 0;
    alignas(8) char buffer[4096];
    for (;;) {
        long got = syscall(SYS_getdents64, proc, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got && count < MAX_PROCESSES;) {
            const char *name = buffer + at + 19; // d_name in a linux_dirent64
            at += *(const unsigned short *)(buffer + at + 16);
            long pid = 0;
            for (const char *c = name; *c; c++)
                pid = *c >= '0' && *c <= '9' && pid >= 0 ? pid * 10 + (*c - '0') : -1;
            if (pid > 0 && read_process((pid_t)pid, processes[count])) count++;
        }
    }
    close(proc);
    pid_t me = getpid();
    // Parent before child or not, the marks spread until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < count; i++) {
            if (processes[i].below) continue;
            bool below = processes[i].parent == me;
            for (int j = 0; j < count && !below; j++)
                below = processes[j].below && processes[j].pid == processes[i].parent;
            if (below) processes[i].below = changed = true;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (processes[i].below && !processes[i].ended) processes[kept++] = processes[i];
    return kept;
}

void signal_descendants(int signal) {
    int count = find_descendants();
    for (int i = 0; i < count; i++)
        kill(processes[i].pid, signal);
}

void end_children() {
    for (pid_t child : children)
        if (child > 0) kill(-child, SIGTERM);
    signal_descendants(SIGTERM);
    // Two seconds for them to clean up after themselves (an emulator's runner ends its emulator).
    // Orphaned grandchildren come to this process (a subreaper), which waits for them too: an
    // ended process counts as gone only once it has been waited for.
    for (int waited = 0; waited < 2000; waited += 20) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (find_descendants() == 0) return;
        sleep_ms(20);
    }
    for (pid_t child : children)
        if (child > 0) kill(-child, SIGKILL);
    signal_descendants(SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void remove_paths() {
    for (path_slot &slot : paths) {
        if (!slot.used) continue;
        if (slot.folder)
            remove_tree_now(slot.path);
        else
            unlink(slot.path);
        slot.used = false;
    }
}

void on_signal(int signal) {
    int saved = errno;
    if (owner == getpid()) {
        end_children();
        remove_paths();
    }
    // Ended by the signal itself: the default action, once the handler returns and the signal is
    // no longer held.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    errno = saved;
}

// Entries of a getdents64 buffer.
struct linux_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

bool dot_or_dotdot(const char *name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

void remove_below(int dir, int depth);

// Removes the entry `name` of the open folder `dir`, whatever it is.
void remove_entry(int dir, const char *name, unsigned char type, int depth) {
    if (type != DT_DIR && unlinkat(dir, name, 0) == 0) return;
    if (type != DT_DIR && type != DT_UNKNOWN && errno != EISDIR) return;
    int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) return;
    // A read-only folder (the model's form of a DOS attribute) refuses to lose its entries.
    fchmod(sub, S_IRWXU);
    if (depth < MAX_DEPTH) remove_below(sub, depth + 1);
    close(sub);
    unlinkat(dir, name, AT_REMOVEDIR);
}

void remove_below(int dir, int depth) {
    alignas(8) char buffer[4096];
    // Pass after pass from the start, until one finds nothing: removing entries while the folder
    // is read may leave some unread.
    for (bool found = true; found;) {
        found = false;
        lseek(dir, 0, SEEK_SET);
        for (;;) {
            long got = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const linux_dirent64 *d = (const linux_dirent64 *)(buffer + at);
                at += d->d_reclen;
                if (dot_or_dotdot(d->d_name)) continue;
                remove_entry(dir, d->d_name, d->d_type, depth);
                found = true;
            }
        }
    }
}

} // namespace

void remove_tree_now(const char *path) {
    if (!path || !*path) return;
    if (unlink(path) == 0) return; // a file, or a link
    int dir = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    fchmod(dir, S_IRWXU);
    remove_below(dir, 0);
    close(dir);
    rmdir(path);
}

signals_held::signals_held() {
    if (held_depth++ > 0) return;
    sigset_t set = the_signals();
    sigprocmask(SIG_BLOCK, &set, &mask_before);
}

signals_held::~signals_held() {
    if (--held_depth > 0) return;
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
}

void clean_up_on_signals() {
    signals_held held;
    own_the_lists();
    if (handlers_installed) return;
    handlers_installed = true;
    // The children's orphaned children become this process's, so that a signal can wait for
    // every one of them to be gone.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action = {};
    action.sa_handler = on_signal;
    action.sa_mask = the_signals(); // one cleaning at a time
    for (int s : SIGNALS) {
        // A signal that the tool's parent has ignored (nohup) stays ignored.
        struct sigaction before;
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

bool remove_on_signal(const std::string &path, bool folder) {
    signals_held held;
    own_the_lists();
    if (path.empty() || path.size() >= PATH_MAX) return false;
    for (path_slot &slot : paths) {
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.folder = folder;
        slot.used = true;
        return true;
    }
    return false;
}

void forget_path(const std::string &path) {
    signals_held held;
    if (owner != getpid()) return;
    for (path_slot &slot : paths)
        if (slot.used && path == slot.path) slot.used = false;
}

pid_t fork_child() {
    signals_held held;
    own_the_lists();
    pid_t pid = fork();
    if (pid == 0) {
        // The child's own: nothing held, its parent's lists never touched.
        setpgid(0, 0);
        held_depth = 0;
        sigprocmask(SIG_SETMASK, &mask_before, nullptr);
        return 0;
    }
    if (pid < 0) return pid;
    setpgid(pid, pid);
    for (pid_t &slot : children)
        if (slot == 0) {
            slot = pid;
            break;
        }
    return pid;
}

void forget_child(pid_t child) {
    signals_held held;
    if (owner != getpid()) return;
    for (pid_t &slot : children)
        if (slot == child) slot = 0;
}

void default_signals_in_child() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : SIGNALS) {
        struct sigaction before;
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
    sigset_t set = the_signals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
