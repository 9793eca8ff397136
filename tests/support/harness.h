// Test support: temporary folders, files as bytes, and runs of install-sim (the PC model), of
// INSTALL.COM under DOSBox (tools/dosbox-run) and on a real DOS kernel under QEMU
// (tools/dos-run) as child processes.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Paths of the build, set by CMake: the install-sim binary, the build folder, the source folder.
std::string sim_program();
std::string build_dir();
std::string source_dir();

// A fresh folder under the system's temporary folder, removed with its contents at destruction.
class temp_dir {
  public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string read_file(const std::string &path); // throws when it cannot be read
bool file_exists(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
void make_dir(const std::string &path);
void copy_file(const std::string &from, const std::string &to);
// Names in a folder (not . and ..), sorted.
std::vector<std::string> list_dir(const std::string &path);
// Every folder (as its path and "/") and file below `root`, by path from `root`, with the files'
// bytes.
std::map<std::string, std::string> read_tree(const std::string &root);
// The DOS attributes that the PC model (and dos-run's copy back) read from a host file's
// mode, as letters: R (owner-write bit clear), H (sticky bit), S (set-group-ID bit); "" for none.
std::string host_attributes(const std::string &path);
// A host file's mode set from DOS attribute letters (R, H, S), read and write for the rest.
void set_host_attributes(const std::string &path, const std::string &letters);
// A path with its attribute letters after it, "CONFIG.SYS [H]"; the path alone without any.
std::string with_attributes(const std::string &path, const std::string &letters);
// A drive as read_tree gives it, every file under its path with_attributes.
std::map<std::string, std::string> read_drive(const std::string &root);

struct run_result {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out; // standard output, bytes as written
    std::string err; // standard error
};

// Runs a program with arguments in the folder `cwd`, capturing its output.
run_result run_program(const std::vector<std::string> &argv, const std::string &cwd);
// install-sim with `args`, its current directory (the distribution) `dist`.
run_result run_sim(const std::string &dist, const std::vector<std::string> &args);
// The same with drive C the disk image `image` (--c-image, changed in place), its sector writes
// into `log` unless it is "" (--record-writes); `program` another build of the model
// (fat-calls-sim, say).
run_result run_sim_on_image(const std::string &dist, const std::string &image,
                            const std::string &log, const std::vector<std::string> &args = {},
                            const std::string &program = sim_program());

// INSTALL.COM (or another program of the distribution) under DOSBox through tools/dosbox-run;
// `extra` are further options of dosbox-run ("--program", NAME; "--", program arguments...).
// `status` is the DOS exit status that dosbox-run reports, `out` the program's standard output.
// Throws with dosbox-run's message when DOSBox is missing or the run did not finish.
run_result run_dosbox(const std::string &dist, const std::string &drive_c,
                      const std::string &dos_version = "5.0",
                      const std::vector<std::string> &extra = {});

// The real DOS kernels that tools/dos-run boots under QEMU: MS-DOS 4.00, the system the product
// is installed on, whose codes the PC model gives, and FreeDOS.
enum class dos_kernel { msdos, freedos };
const std::vector<dos_kernel> &dos_kernels();
// "msdos" or "freedos": dos-run's --kernel, and the label of the tests that run on it.
std::string kernel_name(dos_kernel kernel);
// "MS-DOS 4.00" or "FreeDOS".
std::string kernel_title(dos_kernel kernel);

// The same on a real DOS kernel through tools/dos-run, which makes drive C a FAT16 disk image
// from the folder `drive_c` and copies it back afterwards; `extra` are further options of
// dos-run ("--free", BYTES; "--write-protect"; "--attrib", "PATH=R"; "--cwd", "C:\\RUV";
// "--program", NAME; "--screen", FILE; "--", program arguments...). On MS-DOS 4.00 its own CHKDSK
// judges drive C after every run (--chkdsk). Throws with dos-run's message when the run could
// not be made, did not finish, or CHKDSK found drive C damaged.
run_result run_dos(dos_kernel kernel, const std::string &dist, const std::string &drive_c,
                   const std::string &dos_version = "5.0",
                   const std::vector<std::string> &extra = {});

// A program on a real DOS kernel with drive C the disk image `image` (dos-run --c-image, and
// --keep-c: the image as the run left it), its sector writes into `log` unless it is ""
// (--record-writes). No CHKDSK: such an image may be damaged on purpose.
run_result run_dos_on_image(dos_kernel kernel, const std::string &dist, const std::string &image,
                            const std::string &log, const std::string &dos_version = "5.0",
                            const std::vector<std::string> &extra = {});

// Each case once on each kernel, for parameterized tests: named KERNEL_CASE ("msdos_plain"), or
// KERNEL for a test that takes only the kernel, so that each kernel's tests are one filter away
// ("*/msdos*").
template <class C> struct on_kernel {
    dos_kernel kernel;
    C c;
};
template <class C> std::vector<on_kernel<C>> on_each_kernel(const std::vector<C> &cases) {
    std::vector<on_kernel<C>> all;
    for (dos_kernel kernel : dos_kernels())
        for (const C &c : cases)
            all.push_back({kernel, c});
    return all;
}
template <class C> std::string kernel_case_name(const on_kernel<C> &k) {
    return kernel_name(k.kernel) + "_" + k.c.name;
}
// gtest prints them by name.
template <class C> void PrintTo(const on_kernel<C> &k, std::ostream *out) {
    *out << kernel_case_name(k);
}
void PrintTo(dos_kernel kernel, std::ostream *out);
