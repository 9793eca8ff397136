#include "int13_log.h"

#include <cctype>
#include <cstring>

const char *const PHASE_NAMES[PHASES] = {"load", "logo", "CONFIG.SYS", "copies",
                                         "back to the prompt"};

namespace {

enum : size_t { TIME_BYTES = 7 };
enum : uint8_t {
    OPEN = 0x3D,
    EXTENDED_OPEN = 0x6C,
    FIND_FIRST = 0x4E,
    EXEC = 0x4B,
    MAKE_DIRECTORY = 0x39,
    END_OF_PROGRAM = 0x4C
};

// The time of a record in timer periods: the tick count and the counter, with a tick that was
// due but not yet counted when the interrupts were masked for the reading.
uint64_t periods_at(const uint8_t *time) {
    uint32_t ticks = (uint32_t)time[0] | (uint32_t)time[1] << 8 | (uint32_t)time[2] << 16 |
                     (uint32_t)time[3] << 24;
    uint16_t elapsed = (uint16_t)(0 - (time[4] | time[5] << 8));
    if ((time[6] & 1) && elapsed < 0x8000) ticks++;
    return (uint64_t)ticks * 65536 + elapsed;
}

std::string lower(std::string s) {
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}
// The name without its drive and folders, in lower case.
std::string base_name(const std::string &path) {
    size_t cut = path.find_last_of("\\:/");
    return lower(cut == std::string::npos ? path : path.substr(cut + 1));
}

disk_request request_of(const uint8_t *r) {
    uint8_t ah = r[0], al = r[1], ch = r[2], cl = r[3], dh = r[4], dl = r[5];
    disk_request q;
    q.function = ah;
    q.count = al;
    q.head = dh;
    if (dl == 0x01) {
        q.on = disk_request::floppy;
        q.cylinder = ch;
        q.sector = cl;
    } else if (dl == 0x00 || dl == 0x80) {
        q.on = disk_request::drive_c;
        q.cylinder = ch | (cl & 0xC0) << 2;
        q.sector = cl & 0x3F;
    }
    return q;
}

} // namespace

std::string read_int13_log(const std::string &text, double per_period, recorded_run &run) {
    const uint8_t *b = (const uint8_t *)text.data();
    size_t size = text.size(), at = 0;
    bool started = false, ended = false;
    size_t phase = PHASE_LOAD;
    uint64_t last = 0;
    auto instructions_since = [&](uint64_t now) {
        double n = now >= last ? (double)(now - last) * per_period : 0;
        last = now;
        return n;
    };
    while (at < size && !ended) {
        char tag = (char)b[at];
        size_t fixed = tag == 'R' ? 1 + TIME_BYTES + 6 : 1 + TIME_BYTES + 2;
        if ((tag != 'R' && tag != 'E' && tag != 'D') || at + fixed > size)
            return "a record cut short or of no known kind at byte " + std::to_string(at);
        uint64_t now = periods_at(b + at + 1);
        const uint8_t *rest = b + at + 1 + TIME_BYTES;
        if (tag == 'R') {
            at += fixed;
            if (!started) continue;
            run_step s;
            s.phase = (int)phase;
            s.instructions = instructions_since(now);
            s.request = request_of(rest);
            if (s.request.on == disk_request::none) run.left_out++;
            run.steps.push_back(s);
        } else if (tag == 'E') {
            at += fixed;
            if (started) last = now; // the request's own time is the drive model's
        } else {
            const uint8_t *nul = (const uint8_t *)std::memchr(rest + 2, 0, size - (at + fixed));
            if (!nul) return "a DOS call's name without its end at byte " + std::to_string(at);
            std::string name((const char *)rest + 2, (const char *)nul);
            at = (size_t)(nul - b) + 1;
            uint8_t function = rest[0];
            std::string base = base_name(name);
            if (!started) {
                if ((function == FIND_FIRST || function == EXEC) && base == "install.com") {
                    started = true;
                    last = now;
                }
                continue;
            }
            run_step s;
            s.phase = (int)phase;
            s.instructions = instructions_since(now);
            run.steps.push_back(s);
            if (phase == PHASE_PROMPT) {
                ended = true;
            } else if (function == END_OF_PROGRAM) {
                phase = PHASE_PROMPT;
            } else if (phase < PHASE_LOGO && (function == OPEN || function == EXTENDED_OPEN) &&
                       base == "ruvlogo.bmp") {
                phase = PHASE_LOGO;
            } else if (phase < PHASE_CONFIG && function == FIND_FIRST &&
                       base.compare(0, 2, "qz") == 0 && base.size() > 4 &&
                       base.compare(base.size() - 4, 4, ".sys") == 0) {
                phase = PHASE_CONFIG;
            } else if (phase < PHASE_COPIES && function == MAKE_DIRECTORY) {
                phase = PHASE_COPIES;
            }
        }
    }
    if (!started) return "no start of INSTALL.COM in it (COMMAND.COM's find first or exec)";
    if (!ended) return "the run does not get back to the prompt in it";
    return "";
}
