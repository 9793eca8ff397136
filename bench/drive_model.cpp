#include "drive_model.h"

#include <cmath>
#include <cstdlib>

const char *const CAUSE_NAMES[CAUSES] = {"rotation", "transfer", "seeks",
                                         "motor",    "drive C",  "CPU"};

double wait_report::phase_total(size_t phase) const {
    double sum = 0;
    for (double ms : by_phase[phase])
        sum += ms;
    return sum;
}
double wait_report::cause_total(cause c) const {
    double sum = 0;
    for (const auto &phase : by_phase)
        sum += phase[c];
    return sum;
}
double wait_report::total() const {
    double sum = 0;
    for (size_t p = 0; p < by_phase.size(); p++)
        sum += phase_total(p);
    return sum;
}

namespace {

// The floppy as the replay goes: the disk turns all the time (its angle is the time modulo a
// revolution), the head stands on a cylinder, the motor runs until some time after a request.
struct floppy_state {
    const floppy_drive &d;
    int cylinder = 0;
    bool motor = false;
    double motor_off_at = 0;

    // Serves a transferring request from `now`: each cause's time into `add`; the time it ends.
    double serve(const disk_request &r, double now, std::array<double, CAUSES> &add) {
        double t = now;
        if (!motor || t >= motor_off_at) {
            add[MOTOR] += d.motor_start_ms;
            t += d.motor_start_ms;
            motor = true;
        }
        if (r.cylinder != cylinder) {
            double seek = std::abs(r.cylinder - cylinder) * d.step_ms + d.settle_ms;
            add[SEEKS] += seek;
            t += seek;
            cylinder = r.cylinder;
        }
        // The sector's ID address mark passes the head at its place in the track, every
        // revolution; one missed waits for the next.
        double turn = d.revolution_ms();
        double id_at =
            (d.index_gap_bytes + d.id_sync_bytes + (r.sector - 1) * d.sector_bytes) * d.byte_ms;
        double wait = std::fmod(id_at - std::fmod(t, turn) + turn, turn);
        add[ROTATION] += wait;
        t += wait;
        double transfer = ((r.count - 1) * d.sector_bytes + d.data_end_bytes) * d.byte_ms;
        add[TRANSFER] += transfer;
        t += transfer;
        motor_off_at = t + d.motor_off_ms;
        return t;
    }
};

struct hard_state {
    const hard_drive &d;
    int cylinder = -1;

    double serve(const disk_request &r, double now, std::array<double, CAUSES> &add) {
        double time = d.revolution_ms / 2 + r.count * d.revolution_ms / d.sectors;
        if (r.cylinder != cylinder) time += d.seek_ms;
        cylinder = r.cylinder;
        add[DRIVE_C] += time;
        return now + time;
    }
};

bool transfers(const disk_request &r) {
    return r.function >= 2 && r.function <= 4 && r.count > 0;
}

} // namespace

wait_report replay(const std::vector<run_step> &steps, size_t phases, const cpu_speed &cpu,
                   const floppy_drive &floppy, const hard_drive &disk) {
    wait_report report;
    report.by_phase.assign(phases, {});
    floppy_state drive_a{floppy};
    hard_state drive_c{disk};
    double now = 0;
    for (const run_step &s : steps) {
        std::array<double, CAUSES> &add = report.by_phase.at((size_t)s.phase);
        double cpu_ms = s.instructions / cpu.instructions_per_ms;
        add[CPU] += cpu_ms;
        now += cpu_ms;
        const disk_request &r = s.request;
        if (r.on == disk_request::floppy && r.function == 0) {
            // A reset recalibrates: the head goes back to cylinder 0.
            double seek = drive_a.cylinder * floppy.step_ms + floppy.settle_ms;
            add[SEEKS] += seek;
            now += seek;
            drive_a.cylinder = 0;
        } else if (r.on == disk_request::floppy && transfers(r)) {
            now = drive_a.serve(r, now, add);
            report.floppy_requests++;
            report.floppy_sectors += r.count;
        } else if (r.on == disk_request::drive_c && transfers(r)) {
            now = drive_c.serve(r, now, add);
            report.drive_c_requests++;
        }
    }
    return report;
}
