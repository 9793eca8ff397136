// floppy-wait TITLE LOG [TITLE LOG]...: the wait of the installations that dos-run
// --record-int13 recorded (one a kernel, say), replayed on the drive model (drive_model.h), by
// phase and by cause, for a 386SX-16 and at the speed of DOSBox cycles=fixed 3000.
#include <cstdio>
#include <string>

#include "host/host_files.h"
#include "int13_log.h"

namespace {

void print_table(const wait_report &r, const cpu_speed &cpu) {
    std::printf("the wait on %s (%.1f million instructions a second), in seconds:\n", cpu.name,
                cpu.instructions_per_ms / 1000);
    std::printf("  %-20s %7s", "phase", "wait");
    for (const char *c : CAUSE_NAMES)
        std::printf(" %9s", c);
    std::printf("\n");
    for (size_t p = 0; p < PHASES; p++) {
        std::printf("  %-20s %7.2f", PHASE_NAMES[p], r.phase_total(p) / 1000);
        for (int c = 0; c < CAUSES; c++)
            std::printf(" %9.2f", r.by_phase[p][c] / 1000);
        std::printf("\n");
    }
    std::printf("  %-20s %7.2f", "in all", r.total() / 1000);
    for (int c = 0; c < CAUSES; c++)
        std::printf(" %9.2f", r.cause_total((cause)c) / 1000);
    std::printf("\n");
}

int report(const std::string &title, const std::string &path) {
    std::string bytes;
    std::string problem = read_regular_file(path, 64 << 20, bytes);
    recorded_run run;
    if (problem.empty()) problem = read_int13_log(bytes, INSTRUCTIONS_PER_PERIOD, run);
    if (!problem.empty()) {
        std::fprintf(stderr, "floppy-wait: %s: %s\n", path.c_str(), problem.c_str());
        return 2;
    }
    double instructions = 0;
    for (const run_step &s : run.steps)
        instructions += s.instructions;
    wait_report r = replay(run.steps, PHASES, CPU_386SX_16);
    floppy_drive drive;
    double sector_ms = drive.sector_bytes * drive.byte_ms;
    std::printf("%s: INSTALL.COM from the command to the prompt: %ld requests of %ld sectors on "
                "the floppy, %ld on drive C, %.2f million instructions\n",
                title.c_str(), r.floppy_requests, r.floppy_sectors, r.drive_c_requests,
                instructions / 1e6);
    std::printf("the floppy's sectors one after the other at the drive's rate: %.2f s, and %.2f s "
                "of the motor's start\n",
                r.floppy_sectors * sector_ms / 1000, drive.motor_start_ms / 1000);
    print_table(r, CPU_386SX_16);
    print_table(replay(run.steps, PHASES, CPU_DOSBOX_3000), CPU_DOSBOX_3000);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: floppy-wait TITLE LOG [TITLE LOG]...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (i > 1) std::printf("\n");
        int s = report(argv[i], argv[i + 1]);
        if (s != 0) status = s;
    }
    return status;
}
