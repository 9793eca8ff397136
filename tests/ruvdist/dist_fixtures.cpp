/*
 * Supplies the tests with repeatable input and with readings of the output that do not rest on
 * ruvdist itself. Folders start as copies of the sample distribution, while pictures and reference
 * floppy images pass through ImageMagick and mtools. Those helper programs go through run_tool,
 * which turns a failed status into an exception, whereas run_ruvdist hands the status back for the
 * test to judge. The functions that look into FAT structures read the whole image, work out
 * offsets from its parameter block and write the image back when they change it, so nothing is
 * kept between calls.
 */
#include "dist_fixtures.h"

#include "tools/ruvdist/installer_rules.h"

#include <random>
#include <stdexcept>

run_result run_ruvdist(const std::vector<std::string> &args, const std::string &cwd) {
    std::vector<std::string> argv = {RUVDIST_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, cwd);
}

std::string run_tool(const std::vector<std::string> &argv, const std::string &cwd) {
    run_result r = run_program(argv, cwd);
    if (r.status != 0)
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(r.status) + "): " + r.err);
    return r.out;
}

// Names in `leave_out` must match exactly; one that the sample does not hold is ignored without an
// error.
void sample_dist(const std::string &folder, const std::vector<std::string> &leave_out) {
    make_dir(folder);
    std::string sample = build_dir() + "/dist";
    for (const std::string &name : list_dir(sample)) {
        bool left = false;
        for (const std::string &l : leave_out)
            left = left || l == name;
        if (!left) copy_file(sample + "/" + name, folder + "/" + name);
    }
}

// Each byte takes one draw, and the C++ standard fixes the sequence of mt19937, so a size and a
// seed give the same bytes on every machine.
std::string driver_bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = (char)(random() & 0xFF);
    return bytes;
}

void convert(const std::vector<std::string> &args, const std::string &cwd) {
    std::vector<std::string> argv = {IMAGEMAGICK_CONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    run_tool(argv, cwd);
}

// Pixel (1, 2) of a picture 4 wide starts at byte (2 * 4 + 1) * 3 = 27. The casts to uint8_t come
// before the widening because a signed char above 0x7F would spread its sign bits over the other
// colours.
uint32_t rgb_pixels::at(int x, int y) const {
    size_t i = ((size_t)y * width + x) * 3;
    return (uint32_t)(uint8_t)rgb[i] << 16 | (uint32_t)(uint8_t)rgb[i + 1] << 8 |
           (uint8_t)rgb[i + 2];
}

rgb_pixels read_picture(const std::string &path) {
    rgb_pixels p;
    std::string size = run_tool({IMAGEMAGICK_CONVERT, path, "-format", "%w %h", "info:"});
    if (std::sscanf(size.c_str(), "%d %d", &p.width, &p.height) != 2)
        throw std::runtime_error("no size for " + path + ": " + size);
    p.rgb = run_tool({IMAGEMAGICK_CONVERT, path, "-depth", "8", "RGB:-"});
    // at() trusts width and height when it indexes `rgb`, so a mismatch has to stop here.
    if (p.rgb.size() != (size_t)p.width * p.height * 3)
        throw std::runtime_error("short pixel data from " + path);
    return p;
}

void mtools_image(const std::string &image, const std::string &folder,
                  const std::vector<std::string> &names) {
    run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mformat", "-C", "-f", "1440", "-v", "RUVDISK", "-i",
              image, "::"});
    // One mcopy for each file, so that the directory entries are made in the order of `names`.
    for (const std::string &name : names)
        run_tool(
            {"env", "MTOOLS_SKIP_CHECK=1", "mcopy", "-i", image, folder + "/" + name, "::" + name});
}

void rename_entry(const std::string &image, const std::string &from, const std::string &to) {
    // Equal lengths keep the replace below from shifting every byte after the entry.
    if (from.size() != 11 || to.size() != 11) throw std::runtime_error("names are 11 bytes");
    std::string bytes = read_file(image);
    auto word = [&](size_t at) { return (size_t)(uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8; };
    // The root follows the reserved sectors and the FATs; its size is in the parameter block.
    size_t sector = word(11), root = (word(14) + (uint8_t)bytes[16] * word(22)) * sector;
    // On a 1440 KB floppy with 1 reserved sector and 2 FATs of 9 sectors, the root starts at (1 +
    // 2 * 9) * 512 = 9728 and holds 224 slots of 32 bytes.
    for (size_t slot = root; slot < root + word(17) * 32; slot += 32) {
        if (bytes.compare(slot, 11, from) != 0) continue;
        bytes.replace(slot, 11, to);
        write_file(image, bytes);
        return;
    }
    throw std::runtime_error("no entry " + from + " in " + image);
}

namespace {

size_t word_at(const std::string &bytes, size_t at) {
    return (size_t)(uint8_t)bytes[at] | (size_t)(uint8_t)bytes[at + 1] << 8;
}

} // namespace

uint16_t first_cluster_of(const std::string &image, const std::string &name11) {
    std::string bytes = read_file(image);
    size_t sector = word_at(bytes, 11);
    size_t root = (word_at(bytes, 14) + (uint8_t)bytes[16] * word_at(bytes, 22)) * sector;
    // A directory entry keeps its first cluster as a little-endian word at byte 26.
    for (size_t slot = root; slot < root + word_at(bytes, 17) * 32; slot += 32)
        if (bytes.compare(slot, 11, name11) == 0) return (uint16_t)word_at(bytes, slot + 26);
    throw std::runtime_error("no entry " + name11 + " in " + image);
}

void set_fat12_entry(const std::string &image, uint16_t cluster, uint16_t value) {
    std::string bytes = read_file(image);
    size_t sector = word_at(bytes, 11), fat_bytes = word_at(bytes, 22) * sector;
    for (size_t f = 0; f < (uint8_t)bytes[16]; f++) {
        // Two 12-bit entries share three bytes: cluster 4 is the low 12 bits of the word at byte 6
        // of the FAT, cluster 5 the high 12 bits of the word at byte 7. The remaining 4 bits
        // belong to a neighbour and must survive, so setting cluster 5 to 0xFF0 turns the word
        // 0x1234 into 0xFF04.
        size_t at = word_at(bytes, 14) * sector + f * fat_bytes + cluster * 3 / 2;
        size_t pair = word_at(bytes, at);
        pair = cluster & 1 ? (pair & 0x000F) | (value & 0xFFF) << 4
                           : (pair & 0xF000) | (value & 0xFFF);
        bytes[at] = (char)pair;
        bytes[at + 1] = (char)(pair >> 8);
    }
    write_file(image, bytes);
}

std::vector<std::string> mtools_names(const std::string &image) {
    std::vector<std::string> names;
    for (const std::string &line :
         lines_of(run_tool({"env", "MTOOLS_SKIP_CHECK=1", "mdir", "-b", "-i", image, "::"})))
        if (line.rfind("::/", 0) == 0) names.push_back(line.substr(3));
    return names;
}

// The limits are tried from the highest down: 0xF9 gives 0xAA, 0xBF gives 0x55 and 0x7F gives
// 0x00.
uint8_t screen_value(uint8_t byte) {
    return byte >= 0xFA ? 0xFF : byte >= 0xC0 ? 0xAA : byte >= 0x80 ? 0x55 : 0x00;
}

uint32_t screen_colour(uint32_t c) {
    return (uint32_t)screen_value((uint8_t)(c >> 16)) << 16 |
           (uint32_t)screen_value((uint8_t)(c >> 8)) << 8 | screen_value((uint8_t)c);
}

std::string row_labels(const std::vector<std::string> &families) {
    std::string labels;
    // Labels come out in the order of DOS_ROWS, whatever the order of `families`, and a family
    // given twice adds its rows once.
    for (const dos_version_row &row : DOS_ROWS) {
        bool taken = families.empty();
        for (const std::string &family : families)
            taken = taken || row_family(row) == family;
        if (taken) labels += std::string(labels.empty() ? "" : ", ") + row.label;
    }
    return labels;
}

std::vector<std::string> table_row(const std::string &output, const std::string &label) {
    for (const std::string &line : lines_of(output)) {
        // The two blanks after the label keep "2.x" from matching the row "2.x (OS/2)".
        if (line.rfind(label + "  ", 0) != 0) continue;
        // Columns are set apart by two blanks or more; the last one, the result, is the rest.
        std::vector<std::string> cells;
        size_t i = 0;
        // Only the first four cells are split off, so double blanks within the result do not cut
        // it.
        while (cells.size() < 4) {
            size_t gap = line.find("  ", i);
            if (gap == std::string::npos) break;
            cells.push_back(line.substr(i, gap - i));
            i = line.find_first_not_of(' ', gap);
        }
        cells.push_back(i == std::string::npos ? "" : line.substr(i));
        return cells;
    }
    return {};
}
