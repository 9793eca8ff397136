#include "harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string sim_program() {
    return TEST_BUILD_DIR "/install-sim";
}
std::string build_dir() {
    return TEST_BUILD_DIR;
}
std::string source_dir() {
    return TEST_SOURCE_DIR;
}

temp_dir::temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "ruvtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

temp_dir::~temp_dir() {
    std::error_code ignored;
    // Read-only files and folders left by a test must not stop the cleanup.
    for (auto &entry : fs::recursive_directory_iterator(path_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool file_exists(const std::string &path) {
    return fs::exists(path);
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

void make_dir(const std::string &path) {
    fs::create_directories(path);
}

void copy_file(const std::string &from, const std::string &to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::vector<std::string> list_dir(const std::string &path) {
    std::vector<std::string> names;
    for (auto &entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> read_tree(const std::string &root) {
    std::map<std::string, std::string> tree;
    for (auto &entry : fs::recursive_directory_iterator(root)) {
        std::string path = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory())
            tree[path + "/"] = "";
        else
            tree[path] = read_file(entry.path());
    }
    return tree;
}

std::string host_attributes(const std::string &path) {
    fs::perms perms = fs::status(path).permissions();
    std::string letters;
    if ((perms & fs::perms::owner_write) == fs::perms::none) letters += "R";
    if ((perms & fs::perms::sticky_bit) != fs::perms::none) letters += "H";
    if ((perms & fs::perms::set_gid) != fs::perms::none) letters += "S";
    return letters;
}

void set_host_attributes(const std::string &path, const std::string &letters) {
    fs::perms perms = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    if (letters.find('R') == std::string::npos) perms |= fs::perms::owner_write;
    if (letters.find('H') != std::string::npos) perms |= fs::perms::sticky_bit;
    if (letters.find('S') != std::string::npos) perms |= fs::perms::set_gid;
    fs::permissions(path, perms);
}

std::string with_attributes(const std::string &path, const std::string &letters) {
    return letters.empty() ? path : path + " [" + letters + "]";
}

std::map<std::string, std::string> read_drive(const std::string &root) {
    std::map<std::string, std::string> drive;
    for (const auto &[path, bytes] : read_tree(root)) {
        bool folder = path.back() == '/';
        drive[folder ? path : with_attributes(path, host_attributes(root + "/" + path))] = bytes;
    }
    return drive;
}

// Reads both pipes together so that neither can fill up and stall the child.
static void drain(int out_fd, int err_fd, run_result &result) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, (size_t)n);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_count--;
            }
        }
    }
}

run_result run_program(const std::vector<std::string> &argv, const std::string &cwd) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        close(out_pipe[0]);
        close(err_pipe[0]);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    run_result result;
    drain(out_pipe[0], err_pipe[0], result);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

run_result run_sim(const std::string &dist, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {sim_program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dist);
}

run_result run_sim_on_image(const std::string &dist, const std::string &image,
                            const std::string &log, const std::vector<std::string> &args,
                            const std::string &program) {
    std::vector<std::string> argv = {program, "--c-image", image};
    if (!log.empty()) argv.insert(argv.end(), {"--record-writes", log});
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dist);
}

// Runs tools/NAME (dosbox-run or dos-run), whose options end with `extra`, and gives the
// program's status (the last line of the tool's output) and its standard output.
static run_result run_dos_tool(const std::string &tool_name, std::vector<std::string> argv,
                               const std::vector<std::string> &extra) {
    temp_dir scratch;
    argv.insert(argv.begin(), source_dir() + "/tools/" + tool_name);
    bool screen = std::find(extra.begin(), extra.end(), "--screen") != extra.end();
    if (!screen) argv.insert(argv.end(), {"--out", scratch / "out.txt"});
    argv.insert(argv.end(), extra.begin(), extra.end());
    run_result tool = run_program(argv, scratch.path());
    if (tool.status != 0)
        throw std::runtime_error(tool_name + " failed (" + std::to_string(tool.status) +
                                 "): " + tool.err + tool.out);
    // The last line of the tool's output is the program's exit status.
    std::string text = tool.out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    size_t cut = text.find_last_of('\n');
    run_result result;
    result.status = std::stoi(cut == std::string::npos ? text : text.substr(cut + 1));
    if (!screen) result.out = read_file(scratch / "out.txt");
    result.err = tool.err;
    return result;
}

run_result run_dosbox(const std::string &dist, const std::string &drive_c,
                      const std::string &dos_version, const std::vector<std::string> &extra) {
    return run_dos_tool(
        "dosbox-run", {"--drive-c", drive_c, "--dist", dist, "--dos-version", dos_version}, extra);
}

const std::vector<dos_kernel> &dos_kernels() {
    static const std::vector<dos_kernel> all = {dos_kernel::msdos, dos_kernel::freedos};
    return all;
}

std::string kernel_name(dos_kernel kernel) {
    return kernel == dos_kernel::msdos ? "msdos" : "freedos";
}

void PrintTo(dos_kernel kernel, std::ostream *out) {
    *out << kernel_name(kernel);
}

std::string kernel_title(dos_kernel kernel) {
    return kernel == dos_kernel::msdos ? "MS-DOS 4.00" : "FreeDOS";
}

run_result run_dos(dos_kernel kernel, const std::string &dist, const std::string &drive_c,
                   const std::string &dos_version, const std::vector<std::string> &extra) {
    std::vector<std::string> argv = {
        "--kernel", kernel_name(kernel), "--drive-c", drive_c,   "--dist",
        dist,       "--dos-version",     dos_version, "--build", build_dir()};
    if (kernel == dos_kernel::msdos) argv.push_back("--chkdsk");
    return run_dos_tool("dos-run", argv, extra);
}

run_result run_dos_on_image(dos_kernel kernel, const std::string &dist, const std::string &image,
                            const std::string &log, const std::string &dos_version,
                            const std::vector<std::string> &extra) {
    std::vector<std::string> argv = {
        "--kernel", kernel_name(kernel), "--c-image", image,     "--keep-c", image, "--dist",
        dist,       "--dos-version",     dos_version, "--build", build_dir()};
    if (!log.empty()) argv.insert(argv.end(), {"--record-writes", log});
    argv.insert(argv.end(), extra.begin(), extra.end());
    return run_dos_tool("dos-run", argv, {});
}
