// What the tests of build/power-cut share: small FAT volumes made with mkfs.fat and mtools, write
// logs put together in the form QEMU's blklogwrites writes (host/write_log.h), and the judge's
// run on them.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "harness.h"
#include "host/write_log.h"

namespace judge_fixture {

inline const size_t SECTOR = 512;
inline const std::string OLD_CONFIG = "FILES=30\r\nBUFFERS=15\r\n";
inline const std::string NEW_CONFIG = "install=c:\\dos\\share.exe\r\nFILES=30\r\nBUFFERS=15\r\n"
                                      "device=c:\\ruv\\qz5m120A.sys\r\n";

inline void tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "MTOOLS_SKIP_CHECK=1"});
    run_result r = run_program(argv, "/");
    if (r.status != 0) throw std::runtime_error(argv[2] + " failed: " + r.err);
}

// A FAT16 volume of 4 MB in clusters of one sector, at offset 0 of its image, with CONFIG.SYS, the
// driver and `more` files of the root (name, bytes).
inline std::string volume_with(const temp_dir &dir, const std::string &name,
                               const std::string &config, const std::string &driver,
                               const std::vector<std::pair<std::string, std::string>> &more = {}) {
    std::string image = dir / name;
    tool({"mkfs.fat", "-F", "16", "-s", "1", "-C", image, "4096"});
    write_file(dir / "config", config);
    write_file(dir / "driver", driver);
    tool({"mcopy", "-i", image, dir / "config", "::CONFIG.SYS"});
    tool({"mmd", "-i", image, "::RUV"});
    tool({"mcopy", "-i", image, dir / "driver", "::RUV/QZ5M120A.SYS"});
    for (const auto &[file, bytes] : more) {
        write_file(dir / "more", bytes);
        tool({"mcopy", "-i", image, dir / "more", "::" + file});
    }
    return image;
}

inline std::string word64(uint64_t v) {
    std::string bytes;
    for (int i = 0; i < 8; i++)
        bytes += (char)(v >> (8 * i) & 0xFF);
    return bytes;
}

// One entry of the log: a header sector and the data.
inline std::string entry(uint64_t sector, const std::string &data) {
    return write_log_entry({sector, data});
}

// The sectors in which `after` differs from `before`, one write each, in sector order.
inline std::vector<std::pair<uint64_t, std::string>> changed_sectors(const std::string &before,
                                                                     const std::string &after) {
    std::vector<std::pair<uint64_t, std::string>> sectors;
    for (size_t at = 0; at < after.size(); at += SECTOR)
        if (before.compare(at, SECTOR, after, at, SECTOR) != 0)
            sectors.push_back({at / SECTOR, after.substr(at, SECTOR)});
    return sectors;
}

// The log of a run that writes every changed sector from `base` to `after`, in sector order.
inline std::string log_from(const std::string &base, const std::string &after) {
    std::string log(SECTOR, '\0');
    for (const auto &[sector, data] : changed_sectors(read_file(base), read_file(after)))
        log += entry(sector, data);
    return log;
}

// build/power-cut on a disk whose volume starts at its first byte, with `options` (no boot
// by default), within 20 s.
inline run_result judge(const std::string &base, const std::string &log,
                        const std::vector<std::string> &options = {"--boot", "none"}) {
    std::vector<std::string> argv = {
        "timeout", "20", build_dir() + "/power-cut", "--base", base, "--log", log, "--offset", "0"};
    argv.insert(argv.end(), options.begin(), options.end());
    return run_program(argv, "/");
}

inline std::string line_starting(const std::string &out, const std::string &start) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

inline size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// A run that changes one cluster of NOTE.TXT a sector at a time: five distinct states (k = 0
// to 4), all of one kind (CONFIG.SYS and the driver as they were).
struct note_run {
    std::string base, log;
};
inline note_run note_rewritten(const temp_dir &dir) {
    std::string base =
        volume_with(dir, "base.img", OLD_CONFIG, "driver", {{"NOTE.TXT", std::string(2048, 'a')}});
    std::string volume = read_file(base);
    size_t note = volume.find(std::string(2048, 'a'));
    if (note == std::string::npos) throw std::runtime_error("NOTE.TXT's cluster not found");
    write_file(dir / "after.img", volume.replace(note, 2048, std::string(2048, 'b')));
    write_file(dir / "writes.log", log_from(base, dir / "after.img"));
    return {base, dir / "writes.log"};
}

} // namespace judge_fixture
