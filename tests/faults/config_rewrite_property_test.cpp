// The CONFIG.SYS rewrite on generated files: random lines in mixed case, CR bytes anywhere, bare
// LF, bare CR and CR LF ends, lines longer than a piece, old driver lines (also inside a long
// line), SHARE lines, NUL bytes inside lines, a Ctrl-Z somewhere, a last line with or without its
// line end. Each case is one complete run of install-sim; CONFIG.SYS and ~TMP.SYS afterwards must
// be what the reading rules and the filter make of the input:
// - the first Ctrl-Z ends the text; a line ends at CR LF, at LF, or at a CR not followed by LF,
//   which stays as that line's end; a piece is at most 179 characters of a line, up to and
//   including its end;
// - a line whose first piece holds "device", one of qz3m/qz5m/qz6d/qz2o and ".sys" (in any case
//   and order) is dropped whole, the device line takes the place of the first one dropped (or
//   follows the last line when none is, with a line end before it when that line has none);
// - every other line comes back unchanged and in order, its LF as CR LF, bare CRs, NUL bytes and
//   all;
// - the SHARE line goes on top exactly when no piece holds "share.exe";
// - ~TMP.SYS is the new CONFIG.SYS without that SHARE line.
// The generator is seeded from a fixed list, so a failing case comes back on every run.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "harness.h"

using namespace faults;

namespace {

const unsigned SEEDS[] = {1, 179, 1994, 20240229, 31337, 4000000007u};
const int CASES_PER_SEED = 50;

const char CTRL_Z = 0x1A;
const size_t PIECE = 179;
const std::string AFTER_END_MARK = "AFTER-THE-END";
// The device line as the installer holds it, before the text stream writes its LF as CR LF.
const std::string DEVICE = "device=c:\\ruv\\" + DRIVER + "\n";

// ---- The generator ----

// Only the engine's own output is used (its sequence is fixed by the standard), so a seed gives
// the same cases with every standard library.
class generator {
  public:
    explicit generator(unsigned seed) : engine_(seed) {}
    unsigned below(unsigned n) { return (unsigned)(engine_() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <size_t N> const char *pick(const char *const (&items)[N]) { return items[below(N)]; }

    std::string printable(size_t length) {
        std::string s;
        for (size_t i = 0; i < length; i++)
            s += (char)(0x20 + below(0x7F - 0x20));
        return s;
    }
    std::string mixed_case(std::string s) {
        for (char &c : s) {
            if (!chance(50)) continue;
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 32);
            else if (c >= 'A' && c <= 'Z')
                c = (char)(c + 32);
        }
        return s;
    }
    // The three marks of an old driver line, in any order, with text between them.
    std::string driver_text() {
        // qz3m too: no DOS version chooses it, but a line that loads it is a Ruv driver line.
        static const char *const FAMILIES[] = {"qz3m", "qz5m", "qz6d", "qz2o"};
        static const char *const FORMS[] = {"device=c:\\ruv\\qz5m120A.sys",
                                            "DEVICEHIGH=C:\\X\\QZ6D080B.SYS",
                                            "rem device=c:\\old\\qz2o040a.sys"};
        if (chance(40)) return mixed_case(pick(FORMS));
        std::string marks[3] = {"device", pick(FAMILIES), ".sys"};
        for (int i = 2; i > 0; i--)
            std::swap(marks[i], marks[below(i + 1)]);
        return mixed_case(printable(below(4)) + marks[0] + printable(below(6)) + marks[1] +
                          printable(below(6)) + marks[2] + printable(below(4)));
    }
    // Two of the three marks only: written back.
    std::string near_miss() {
        static const char *const FORMS[] = {"device=c:\\ruv\\qz5m120a.com",
                                            "device=c:\\dos\\himem.sys", "rem qz6d080b.sys",
                                            "DEVICE QZ2O"};
        return mixed_case(pick(FORMS));
    }
    std::string share_text() {
        static const char *const FORMS[] = {"install=c:\\dos\\share.exe", "rem SHARE.EXE is loaded",
                                            "shell=share.exe /f:4096", "device=qz5m share.exe"};
        return mixed_case(pick(FORMS));
    }
    // A line of a piece length and more: sometimes exactly at the edges of a piece.
    std::string long_line() {
        static const size_t EDGES[] = {178, 179, 180, 357, 358, 359};
        size_t length = chance(40) ? EDGES[below(6)] : 180 + below(300);
        std::string s = printable(length);
        if (chance(50)) {
            std::string inner = chance(70) ? driver_text() : share_text();
            s.replace(below((unsigned)(s.size() - inner.size())), inner.size(), inner);
        }
        return s;
    }
    // A NUL byte is a byte like any other: it neither ends a piece nor hides what follows it.
    std::string with_nuls(std::string s) {
        if (!chance(15)) return s;
        for (unsigned n = 1 + below(2); n > 0; n--)
            s.insert(below((unsigned)s.size() + 1), 1, '\0');
        return s;
    }
    std::string with_crs(std::string s) {
        if (!chance(25)) return s;
        for (unsigned n = 1 + below(3); n > 0; n--)
            s.insert(below((unsigned)s.size() + 1), "\r");
        return s;
    }

    std::string config_file() {
        std::string text;
        unsigned lines = below(14);
        for (unsigned i = 0; i < lines; i++) {
            std::string line;
            switch (below(10)) {
            case 0:
            case 1:
            case 2:
                line = mixed_case(printable(below(60)));
                break;
            case 3:
            case 4:
                line = driver_text();
                break;
            case 5:
                line = near_miss();
                break;
            case 6:
                line = share_text();
                break;
            case 7:
                line = long_line();
                break;
            case 8:
                line = pick({"FILES=30", "buffers=15", "", "   ", "\t"});
                break;
            default:
                line = mixed_case(printable(below(20))) + driver_text();
                break;
            }
            static const char *const ENDS[] = {"\n", "\r\n", "\r\r\n", "\r", "\n"};
            bool last = i + 1 == lines;
            std::string end = last && chance(35) ? pick({"", "\r"}) : pick(ENDS);
            text += with_crs(with_nuls(line)) + end;
        }
        if (chance(25)) {
            text.insert(below((unsigned)text.size() + 1), 1, CTRL_Z);
            text += "device=c:\\x\\" + AFTER_END_MARK + ".sys share.exe\r\n" + CTRL_Z + "more\r\n";
        }
        return text;
    }

  private:
    std::mt19937 engine_;
};

// ---- What the rewrite makes of a file ----

// The pieces as the rewrite reads them: a CR LF pair as one LF, a bare CR kept as a line end.
std::vector<std::string> pieces_of(const std::string &bytes) {
    std::string text = bytes.substr(0, bytes.find(CTRL_Z));
    std::vector<std::string> pieces;
    std::string piece;
    for (size_t i = 0; i < text.size(); i++) {
        bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (crlf) i++;
        piece += text[i];
        if (text[i] == '\n' || text[i] == '\r' || piece.size() == PIECE) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

bool ends_line(const std::string &piece) {
    return piece.back() == '\n' || piece.back() == '\r';
}

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    return s;
}

bool holds(const std::string &text, const char *part) {
    return text.find(part) != std::string::npos;
}

struct rewrite {
    std::string temp, config;
};

rewrite expected_rewrite(const std::string &input) {
    std::string out;
    bool share_seen = false, dropped = false, line_start = true, old_driver = false;
    for (const std::string &piece : pieces_of(input)) {
        std::string l = lower(piece);
        if (holds(l, "share.exe")) share_seen = true;
        if (line_start)
            old_driver =
                holds(l, "device") && holds(l, ".sys") &&
                (holds(l, "qz3m") || holds(l, "qz5m") || holds(l, "qz6d") || holds(l, "qz2o"));
        line_start = ends_line(piece);
        if (old_driver) {
            if (!dropped) out += DEVICE;
            dropped = true;
            continue;
        }
        out += piece;
    }
    if (!dropped) out += (line_start ? "" : "\n") + DEVICE;
    rewrite r;
    r.temp = dos(out);
    r.config = (share_seen ? "" : SHARE_LINE) + r.temp;
    return r;
}

// Lines of the file that are the device line, whatever line end the line before it has.
size_t device_lines(const std::string &config) {
    size_t count = 0;
    bool line_start = true;
    for (const std::string &piece : pieces_of(config)) {
        if (line_start && piece == DEVICE) count++;
        line_start = ends_line(piece);
    }
    return count;
}

// ---- The runs ----

class config_rewrite : public testing::TestWithParam<unsigned> {};

TEST_P(config_rewrite, generated_files_come_back_filtered) {
    // Without the logo the runs are quicker; nothing of the logo matters here.
    temp_dir dist;
    for (const char *name : {"QZ5M120A.SYS", "RUVIN120.COM"})
        copy_file(sample_dist() + "/" + name, dist / name);

    generator gen(GetParam());
    for (int n = 0; n < CASES_PER_SEED; n++) {
        std::string input = gen.config_file();
        SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", case " + std::to_string(n) +
                     ", CONFIG.SYS before the run:\n" + escaped(input) + "\n(end)");
        temp_dir drive;
        write_file(drive / "CONFIG.SYS", input);
        run_result run = run_sim(dist.path(), {"--drive-c", drive.path(), "--dos-version", "5.0"});
        ASSERT_EQ(run.status, 0) << escaped(run.out) << run.err;
        EXPECT_EQ(run.out, COMPLETED);

        rewrite expected = expected_rewrite(input);
        std::string config = read_file(drive / "CONFIG.SYS");
        EXPECT_EQ(escaped(config), escaped(expected.config));
        EXPECT_EQ(escaped(read_file(drive / "~TMP.SYS")), escaped(expected.temp));
        EXPECT_EQ(device_lines(config), 1u) << escaped(config);
        EXPECT_FALSE(holds(config, AFTER_END_MARK.c_str()));
        if (HasFailure()) return; // one failing case is enough to read
    }
}

INSTANTIATE_TEST_SUITE_P(, config_rewrite, testing::ValuesIn(SEEDS),
                         [](const auto &info) { return "seed_" + std::to_string(info.param); });

} // namespace
