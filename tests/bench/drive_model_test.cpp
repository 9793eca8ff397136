// The floppy-wait benchmark's model on timings worked out by hand from its parameters (a byte of
// the track 16 us, a revolution 200 ms; sector s's ID address mark (158 + 682 (s - 1)) bytes after
// the index, its data's end 562 bytes after its mark; a step 6 ms, the settle 15 ms, the motor's
// start 1 s; a 386SX-16 at 2500 instructions a millisecond), and its reading of a recorded run.
#include <gtest/gtest.h>

#include <cmath>

#include "int13_log.h"

namespace {

disk_request floppy(int cylinder, int head, int sector, int count, int function = 2) {
    disk_request r;
    r.on = disk_request::floppy;
    r.function = function;
    r.cylinder = cylinder;
    r.head = head;
    r.sector = sector;
    r.count = count;
    return r;
}

run_step step(double instructions, const disk_request &r = disk_request(), int phase = 0) {
    run_step s;
    s.phase = phase;
    s.instructions = instructions;
    s.request = r;
    return s;
}

// ms, each cause; the sum is the wait.
struct timing {
    double rotation, transfer, seeks, motor, drive_c, cpu;
};

struct timing_case {
    const char *name;
    std::vector<run_step> steps;
    timing want;
};
void PrintTo(const timing_case &c, std::ostream *out) {
    *out << c.name;
}

// The first read after the motor's start at t = 1000 ms: sector 1's mark 2.528 ms on, its data
// 8.992 ms, to 11.52 ms into the revolution; the next sector's mark 1.92 ms after that, at 13.44.
const run_step FIRST = step(0, floppy(0, 0, 1, 1));

const timing_case TIMINGS[] = {
    {"motor_start_then_sector_1", {FIRST}, {2.528, 8.992, 0, 1000, 0, 0}},
    {"the_next_sector_caught_within_its_gap",
     {FIRST, step(2000, floppy(0, 0, 2, 1))},
     {2.528 + 1.12, 2 * 8.992, 0, 1000, 0, 0.8}},
    // 2.5 ms of instructions: the mark passed 0.58 ms ago, and comes again a revolution later.
    {"the_next_sector_missed_costs_a_revolution",
     {FIRST, step(6250, floppy(0, 0, 2, 1))},
     {2.528 + 200 - 0.58, 2 * 8.992, 0, 1000, 0, 2.5}},
    // Three cylinders: 33 ms, to 44.52 ms into the revolution; sector 10's mark at 100.736.
    {"a_seek_then_the_sector_s_place",
     {FIRST, step(0, floppy(3, 0, 10, 1))},
     {2.528 + 56.216, 2 * 8.992, 33, 1000, 0, 0}},
    {"a_whole_track", {step(0, floppy(0, 0, 1, 18))}, {2.528, 194.496, 0, 1000, 0, 0}},
    // From the end of sector 18 to sector 1's mark on the other head: 5.504 ms, no revolution.
    {"the_other_head_at_the_index",
     {step(0, floppy(0, 0, 1, 18)), step(2500, floppy(0, 1, 1, 1))},
     {2.528 + 4.504, 194.496 + 8.992, 0, 1000, 0, 1}},
    // 2000 ms idle keep the motor on (it stops 37 ticks, 2032.2 ms, after a request); 2100 not.
    {"the_motor_still_on",
     {FIRST, step(5e6, floppy(0, 0, 1, 1))},
     {2.528 + 200 - 11.52 + 2.528, 2 * 8.992, 0, 1000, 0, 2000}},
    {"the_motor_started_again",
     {FIRST, step(5.25e6, floppy(0, 0, 1, 1))},
     {2.528 + 200 - 11.52 + 2.528 - 100, 2 * 8.992, 0, 2000, 0, 2100}},
    // A reset takes the head back to cylinder 0 from 3: 33 ms; asking the drive's type or its
    // change line takes no time.
    {"a_reset_recalibrates",
     {FIRST, step(0, floppy(3, 0, 10, 1)), step(0, floppy(0, 0, 0, 0, 0x00)),
      step(0, floppy(0, 0, 0, 0, 0x15)), step(0, floppy(0, 0, 0, 0, 0x16))},
     {2.528 + 56.216, 2 * 8.992, 66, 1000, 0, 0}},
};

class floppy_model : public testing::TestWithParam<timing_case> {};

TEST_P(floppy_model, takes_the_hand_computed_time) {
    const timing_case &c = GetParam();
    wait_report r = replay(c.steps, 1, CPU_386SX_16);
    const timing &w = c.want;
    const double got[CAUSES] = {r.cause_total(ROTATION), r.cause_total(TRANSFER),
                                r.cause_total(SEEKS),    r.cause_total(MOTOR),
                                r.cause_total(DRIVE_C),  r.cause_total(CPU)};
    const double want[CAUSES] = {w.rotation, w.transfer, w.seeks, w.motor, w.drive_c, w.cpu};
    for (int k = 0; k < CAUSES; k++)
        EXPECT_NEAR(got[k], want[k], 1e-6) << CAUSE_NAMES[k];
    EXPECT_NEAR(r.total(), w.rotation + w.transfer + w.seeks + w.motor + w.drive_c + w.cpu, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(, floppy_model, testing::ValuesIn(TIMINGS),
                         [](const auto &info) { return std::string(info.param.name); });

// Drive C: the average seek on a new cylinder, half a revolution, the sectors; each phase and
// processor speed its own instructions.
TEST(drive_model, drive_c_and_the_phases) {
    disk_request c;
    c.on = disk_request::drive_c;
    c.function = 3;
    c.cylinder = 10;
    c.count = 4;
    std::vector<run_step> steps = {step(2500, c, 0), step(0, c, 1), step(7500, disk_request(), 1)};
    double revolution = 1000.0 / 60, sectors = 4 * revolution / 17;
    wait_report sx = replay(steps, 2, CPU_386SX_16);
    EXPECT_NEAR(sx.by_phase[0][DRIVE_C], 28 + revolution / 2 + sectors, 1e-9);
    EXPECT_NEAR(sx.by_phase[1][DRIVE_C], revolution / 2 + sectors, 1e-9);
    EXPECT_NEAR(sx.by_phase[0][CPU], 1, 1e-9);
    EXPECT_NEAR(sx.by_phase[1][CPU], 3, 1e-9);
    EXPECT_EQ(sx.drive_c_requests, 2);
    EXPECT_EQ(sx.floppy_requests, 0);
    wait_report dosbox = replay(steps, 2, CPU_DOSBOX_3000);
    EXPECT_NEAR(dosbox.by_phase[1][CPU], 2.5, 1e-9);
}

// A recorded run as dos-run --record-int13 writes it (tools/dos/int13_log.S).
struct log_writer {
    std::string bytes;
    uint32_t ticks = 1000;
    uint16_t elapsed = 0;
    void time(uint32_t at_ticks, uint16_t at_elapsed, bool tick_due = false) {
        uint16_t count = (uint16_t)(0 - at_elapsed);
        for (int i = 0; i < 4; i++)
            bytes += (char)(at_ticks >> (8 * i));
        bytes += (char)count;
        bytes += (char)(count >> 8);
        bytes += (char)(tick_due ? 1 : 0);
    }
    // The time moves on by `periods` (within a tick).
    void later(uint16_t periods) {
        elapsed = (uint16_t)(elapsed + periods);
        time(ticks, elapsed);
    }
    void request(uint16_t periods, int ah, int al, int ch, int cl, int dh, int dl) {
        bytes += 'R';
        later(periods);
        for (int v : {ah, al, ch, cl, dh, dl})
            bytes += (char)v;
    }
    void end(uint16_t periods) {
        bytes += 'E';
        later(periods);
        bytes += '\0';
        bytes += '\0';
    }
    void dos(uint16_t periods, int ah, const std::string &name) {
        bytes += 'D';
        later(periods);
        bytes += (char)ah;
        bytes += '\0';
        bytes += name;
        bytes += '\0';
    }
};

TEST(int13_log, phases_requests_and_instructions) {
    log_writer w;
    w.request(10, 2, 1, 0, 1, 0, 0); // before the start: left out
    w.end(10);
    w.dos(100, 0x4B, "B:\\INSTALL.COM");
    w.request(100, 2, 4, 2, 3, 1, 0x01);
    w.end(50);
    w.dos(50, 0x3D, "ruvlogo.bmp");
    w.request(10, 3, 1, 0, 2, 0, 0x81); // dos-run's drive D
    w.end(20);
    w.dos(70, 0x4E, "qz5m????.sys");
    w.request(10, 2, 1, 0x05, 0xC3, 2, 0x80);
    w.end(10);
    w.dos(80, 0x39, "c:\\ruv");
    // A tick ends between the two: the second record reads the counter wrapped while the tick is
    // still due, 32 periods after the first.
    w.bytes += 'D';
    w.time(w.ticks, 65520);
    w.bytes += std::string("\x4C\0\0", 3);
    w.bytes += 'D';
    w.time(w.ticks, 16, true);
    w.bytes += std::string("\x3D\0A:\\AUTOEXEC.BAT\0", 18);

    recorded_run run;
    ASSERT_EQ(read_int13_log(w.bytes, 2.0, run), "");
    ASSERT_EQ(run.steps.size(), 8u);
    const struct {
        int phase;
        double instructions;
        disk_request::drive_kind on;
    } want[] = {{PHASE_LOAD, 200, disk_request::floppy},
                {PHASE_LOAD, 100, disk_request::none},
                {PHASE_LOGO, 20, disk_request::none},
                {PHASE_LOGO, 140, disk_request::none},
                {PHASE_CONFIG, 20, disk_request::drive_c},
                {PHASE_CONFIG, 160, disk_request::none},
                {PHASE_COPIES, 2 * (65520 - 520), disk_request::none},
                {PHASE_PROMPT, 64, disk_request::none}};
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(run.steps[i].phase, want[i].phase) << "step " << i;
        EXPECT_EQ(run.steps[i].instructions, want[i].instructions) << "step " << i;
        EXPECT_EQ(run.steps[i].request.on, want[i].on) << "step " << i;
    }
    EXPECT_EQ(run.left_out, 1);
    const disk_request &f = run.steps[0].request;
    EXPECT_EQ(f.function, 2);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.cylinder, 2);
    EXPECT_EQ(f.sector, 3);
    EXPECT_EQ(f.head, 1);
    const disk_request &c = run.steps[4].request;
    EXPECT_EQ(c.cylinder, 0x305); // the high two bits of a hard disk's cylinder are CL's
    EXPECT_EQ(c.sector, 3);
}

TEST(int13_log, a_record_that_cannot_be_used_is_refused) {
    log_writer started;
    started.dos(1, 0x4E, "INSTALL.COM");
    const struct {
        std::string bytes;
        const char *says;
    } cases[] = {
        {"", "no start of INSTALL.COM in it (COMMAND.COM's find first or exec)"},
        {started.bytes, "the run does not get back to the prompt in it"},
        {started.bytes + "R\x01", "a record cut short or of no known kind at byte 22"},
        {started.bytes + "X", "a record cut short or of no known kind at byte 22"},
    };
    for (const auto &c : cases) {
        recorded_run run;
        EXPECT_EQ(read_int13_log(c.bytes, 1.0, run), c.says);
    }
}

} // namespace
