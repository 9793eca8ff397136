// The series of DOS calls of dos_calls_probe.cpp, on the PC model (dos-calls-sim) and on the real
// DOS kernels (DOSCALLS.COM): drive C as the series finds it, the settings it runs under, and
// lines that its standard output must hold, as MS-DOS 4.00 gives them; FreeDOS gives other codes
// for the calls of kernel_codes.h.
#pragma once
#include <string>
#include <vector>

#include "harness.h"
#include "kernel_codes.h"

namespace dos_calls {

// A line of the output, or lines; with a code of kernel_codes.h, the line ends with that code as
// the machine gives it.
struct expected_line {
    std::string text;
    const differing_code *code = nullptr;

    expected_line(const char *line) : text(line) {}
    expected_line(const char *start, const differing_code &c) : text(start), code(&c) {}
};

inline std::string line_on_model(const expected_line &line) {
    return line.code ? line.text + std::to_string(line.code->model) : line.text;
}
inline std::string line_on_kernel(const expected_line &line, dos_kernel kernel) {
    return line.code ? line.text + std::to_string(code_on(kernel, *line.code)) : line.text;
}

struct probe_case {
    const char *name;
    bool write_protect;
    int root_fillers;                 // further empty files in the root of drive C
    std::vector<expected_line> lines; // each of them (CR LF after every line) is in the output
};

inline void PrintTo(const probe_case &c, std::ostream *out) {
    *out << c.name;
}

// The model's output as the kernel gives it: the lines of the case that end with a code of
// kernel_codes.h carry the kernel's code.
inline std::string with_codes_of(std::string out, const probe_case &c, dos_kernel kernel) {
    for (const expected_line &line : c.lines) {
        std::string model = line_on_model(line) + "\r\n",
                    there = line_on_kernel(line, kernel) + "\r\n";
        for (size_t at = out.find(model); at != std::string::npos; at = out.find(model, at))
            out.replace(at, model.size(), there), at += there.size();
    }
    return out;
}

// Error codes as the programs print them: 5 access denied (and MS-DOS 4.00's for a full root
// directory), 2 file not found (MS-DOS 4.00's for the delete of a directory), 19 (13h) the
// write-protect critical error, as the DOS backend reports it.
//
// Write-protected, the calls fail as DOS 3.0 and later fail them, under DOS 5.0. DOS 2.x has no
// "fail": the installer's handler answers "ignore", and although the backend reports each call
// failed all the same, DOS keeps in its buffers what it believes written, and later reads see
// it. The model does not; the installer ends at its first failed call, on both
// (tests/kernels/kernel_drive_c_test.cpp).
inline const std::vector<probe_case> &cases() {
    static const std::vector<probe_case> all = {
        {"plain",
         false,
         0,
         {
             "find C:\\HIDDEN.TXT: error 18",
             "open read C:\\HIDDEN.TXT: ok",
             "open write C:\\HIDDEN.TXT: ok\r\n  write: 1 bytes\r\n  close: ok",
             "open both C:\\SYSTEM.TXT: ok",
             "open write C:\\RDONLY.TXT: error 5",
             "create C:\\PLAIN.TXT: ok",
             "create C:\\HIDDEN.TXT: error 5",
             "create C:\\SYSTEM.TXT: error 5",
             "create C:\\SUB\\HIDDEN.TXT: error 5",
             "mkdir C:\\HIDDEN.TXT: error 5",
             "delete C:\\HIDDEN.TXT: ok",
             "delete C:\\SUB\\HIDDEN.TXT: ok",
             "delete C:\\RDONLY.TXT: error 5",
             // A rename keeps read-only, hidden and system files' attributes; it refuses a name
             // taken; in place it needs no new entry, into a full root it does. MS-DOS 4.00
             // answers alike, but for the rename into a full root, with 5 as for a create.
             "rename C:\\RDONLY.TXT C:\\RDONLY.NEW: ok",
             "rename C:\\HIDDEN.TXT C:\\HIDDEN.NEW: ok",
             "rename C:\\SYSTEM.NEW C:\\SYSTEM.TXT: ok",
             "rename C:\\SUB\\PLAIN.TXT C:\\PLAIN.TXT: ok",
             "rename C:\\PLAIN.TXT C:\\RDONLY.TXT: error 5",
             "rename C:\\MISSING.TXT C:\\OTHER.TXT: error 2",
             "rename C:\\PLAIN.TXT C:\\NOSUCH\\PLAIN.TXT: error 3",
             "flush: ok",
             "rename C:\\F001.TXT C:\\RENAMED.TXT: ok",
             {"rename C:\\NEWDIR\\G000.TXT C:\\MOVED.TXT: error ", FULL_ROOT},
             {"mkdir C:\\SUB: error 5\r\ndelete C:\\SUB: error ", DELETE_DIRECTORY},
             // RDONLY.TXT, SUB and the volume label are there: 509 of 512 entries are left.
             {"created 509 files in C:\\, then error ", FULL_ROOT},
             {"mkdir C:\\NEWDIR: error ", FULL_ROOT},
             {"create C:\\EXTRA.TXT: error ", FULL_ROOT},
             {"delete C:\\F000.TXT: ok\r\nmkdir C:\\NEWDIR: ok\r\ncreate C:\\F000.TXT: error ",
              FULL_ROOT},
             "created 100 files in C:\\NEWDIR\\",
             "mkdir C:\\NEWDIR\\SUB: ok",
         }},
        {"write_protected",
         true,
         0,
         {
             "open write C:\\PLAIN.TXT: ok\r\n  write: 1 bytes\r\n  close: error 19",
             "open read C:\\PLAIN.TXT: ok\r\n  read: 3 bytes\r\n    \"abc\"",
             "  write: error 19",
             "create C:\\PLAIN.TXT: error 19",
             "create C:\\HIDDEN.TXT: error 5",
             "create C:\\RDONLY.TXT: error 5",
             "mkdir C:\\HIDDEN.TXT: error 5",
             "delete C:\\PLAIN.TXT: error 19",
             "delete C:\\RDONLY.TXT: error 5",
             "rename C:\\PLAIN.TXT C:\\PLAIN.NEW: error 19",
             "rename C:\\HIDDEN.TXT C:\\HIDDEN.NEW: error 19",
             "rename C:\\PLAIN.TXT C:\\RDONLY.TXT: error 5",
             {"mkdir C:\\SUB: error 5\r\ndelete C:\\SUB: error ", DELETE_DIRECTORY},
             "created 0 files in C:\\, then error 19",
             "mkdir C:\\NEWDIR: error 19",
             "free space of C: ok",
         }},
        // The full root is found out before anything is written.
        {"write_protected_full_root",
         true,
         506,
         {{"mkdir C:\\SUB: error 5\r\ndelete C:\\SUB: error ", DELETE_DIRECTORY},
          {"created 0 files in C:\\, then error ", FULL_ROOT},
          {"mkdir C:\\NEWDIR: error ", FULL_ROOT},
          {"create C:\\EXTRA.TXT: error ", FULL_ROOT}}},
    };
    return all;
}

// Drive C as the series expects it, in the folder `drive_c`: PLAIN.TXT, HIDDEN.TXT (hidden),
// SYSTEM.TXT (system), RDONLY.TXT (read-only) and SUB\HIDDEN.TXT (hidden), each "abc".
inline void make_drive_c(const std::string &drive_c, const probe_case &c) {
    make_dir(drive_c + "/SUB");
    for (const char *name :
         {"PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "RDONLY.TXT", "SUB/HIDDEN.TXT"})
        write_file(drive_c + "/" + name, "abc");
    set_host_attributes(drive_c + "/HIDDEN.TXT", "H");
    set_host_attributes(drive_c + "/SYSTEM.TXT", "S");
    set_host_attributes(drive_c + "/RDONLY.TXT", "R");
    set_host_attributes(drive_c + "/SUB/HIDDEN.TXT", "H");
    for (int i = 0; i < c.root_fillers; i++)
        write_file(drive_c + "/X" + std::to_string(1000 + i) + ".DAT", "");
}

// tools/dos-run's options for the same drive C.
inline std::vector<std::string> dos_run_options(const probe_case &c) {
    std::vector<std::string> options = {"--program", "DOSCALLS.COM",    "--attrib", "HIDDEN.TXT=H",
                                        "--attrib",  "SYSTEM.TXT=S",    "--attrib", "RDONLY.TXT=R",
                                        "--attrib",  "SUB/HIDDEN.TXT=H"};
    if (c.write_protect) options.push_back("--write-protect");
    return options;
}

// dos-calls-sim on drive C `drive_c`, from an empty current directory.
inline run_result run_on_model(const probe_case &c, const std::string &drive_c,
                               const std::string &current_dir) {
    make_dir(current_dir);
    std::vector<std::string> argv = {build_dir() + "/dos-calls-sim", "--drive-c", drive_c};
    if (c.write_protect) argv.push_back("--write-protect");
    return run_program(argv, current_dir);
}

} // namespace dos_calls
