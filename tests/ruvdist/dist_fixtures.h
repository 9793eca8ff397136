// Fixtures of the ruvdist tests: distribution folders made from the sample distribution,
// pictures drawn and read with ImageMagick, floppy images made and read with mtools, and the
// screen colours as the installer's palette rounding gives them.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "harness.h"
#include "host/text_lines.h"

run_result run_ruvdist(const std::vector<std::string> &args, const std::string &cwd = "/");
// Runs a tool; throws with its standard error when its status is not 0.
std::string run_tool(const std::vector<std::string> &argv, const std::string &cwd = "/");

// A copy of the sample distribution (build/dist) without the files named in `leave_out`.
void sample_dist(const std::string &folder, const std::vector<std::string> &leave_out = {});
// `size` bytes that differ from any other call's with another seed.
std::string driver_bytes(size_t size, unsigned seed);

// ImageMagick: `convert` with these arguments.
void convert(const std::vector<std::string> &args, const std::string &cwd = "/");
struct rgb_pixels {
    int width = 0, height = 0;
    std::string rgb;                 // 3 bytes a pixel, rows from the top
    uint32_t at(int x, int y) const; // 0xRRGGBB
};
// Any picture file as ImageMagick reads it.
rgb_pixels read_picture(const std::string &path);

// mtools: a fresh 1.44 MB FAT12 image with the files of `folder` copied in the order given
// (the order of its root directory), under the names given.
void mtools_image(const std::string &image, const std::string &folder,
                  const std::vector<std::string> &names);
// Gives the root directory entry whose stored 11-byte name is `from` (as "RUVLOGO BMP") the
// 11 bytes `to`, whatever they are: a crafted image that no DOS and no mtools would write.
void rename_entry(const std::string &image, const std::string &from, const std::string &to);
// The first cluster of the root directory entry whose stored name is `name11` in a FAT12 image,
// and a FAT12 entry set in both FATs, the bytes packed by hand: crafted chains.
uint16_t first_cluster_of(const std::string &image, const std::string &name11);
void set_fat12_entry(const std::string &image, uint16_t cluster, uint16_t value);
// The names of the image's root directory in directory order, as mtools lists them.
std::vector<std::string> mtools_names(const std::string &image);

// The installer's rounding of a palette byte to what the screen shows: 00, 55, AA or FF.
uint8_t screen_value(uint8_t byte);
uint32_t screen_colour(uint32_t rrggbb);

// The labels of the version rows (target/dos_rows.def) of the families given ("5m"), or of every
// row when none is given, joined as check joins them in a finding: "5.x and 4.x, 3.x".
std::string row_labels(const std::vector<std::string> &families = {});

// The line of the check's table for a DOS row: DOS version, driver file, capacity, companion,
// result; empty when there is none.
std::vector<std::string> table_row(const std::string &check_output, const std::string &label);
