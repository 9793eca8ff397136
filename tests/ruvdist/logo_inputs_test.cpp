// ruvdist logo on inputs and outputs that it must refuse: a FIFO, a folder or a device as the
// picture, a PNG whose header declares more than the screen shows, an output that is the
// picture, a preview that is a folder, no temporary folder. Each is refused in one line naming
// the path, and nothing in the folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "logo_fixtures.h"

namespace {

namespace fs = std::filesystem;

uint32_t crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; k++)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

std::string big_endian(uint32_t v) {
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

std::string chunk(const std::string &type, const std::string &data) {
    return big_endian((uint32_t)data.size()) + type + data + big_endian(crc32(type + data));
}

// A PNG of 8-bit RGB whose header declares width x height, with `data` as its one IDAT chunk.
std::string png_declaring(uint32_t width, uint32_t height, const std::string &data) {
    std::string ihdr = big_endian(width) + big_endian(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", data) +
           chunk("IEND", "");
}

// Every entry below the folder: a regular file as its bytes, anything else as its kind.
std::map<std::string, std::string> snapshot(const std::string &folder) {
    std::map<std::string, std::string> entries;
    for (const auto &e : fs::recursive_directory_iterator(folder)) {
        std::string name = e.path().string().substr(folder.size());
        if (e.is_symlink())
            entries[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            entries[name] = read_file(e.path().string());
        else
            entries[name] = e.is_directory() ? "folder" : "other";
    }
    return entries;
}

struct refusal_case {
    const char *name;
    // Makes what the case needs in the folder, which holds in.png, a small drawing.
    std::function<void(const std::string &folder)> setup;
    std::vector<std::string> args; // after "logo", run in the folder
    const char *named;             // the path that the line names
    const char *says;              // what it says of it
    const char *tmpdir = nullptr;  // TMPDIR for the run
    int status = 1;                // 2: a picture that cannot be read, or the machine failed
};
void PrintTo(const refusal_case &c, std::ostream *out) {
    *out << c.name;
}

void nothing(const std::string &) {}

const refusal_case REFUSALS[] = {
    {"a_fifo_as_the_picture",
     [](const std::string &d) { ASSERT_EQ(mkfifo((d + "/pipe.png").c_str(), 0644), 0); },
     {"pipe.png", "out.bmp"},
     "pipe.png",
     "a FIFO, not a regular file",
     nullptr,
     2},
    {"a_folder_as_the_picture",
     [](const std::string &d) { make_dir(d + "/shot.png"); },
     {"shot.png", "out.bmp"},
     "shot.png",
     "a folder, not a regular file",
     nullptr,
     2},
    {"a_device_as_the_picture",
     nothing,
     {"/dev/zero", "out.bmp"},
     "/dev/zero",
     "a device, not a regular file",
     nullptr,
     2},
    {"a_header_of_30000x30000",
     // Its pixel data is no zlib stream: only a look at the header can give the size.
     [](const std::string &d) {
         write_file(d + "/big.png", png_declaring(30000, 30000, std::string(4096, 'x')));
     },
     {"big.png", "out.bmp"},
     "big.png",
     "30000x30000 is larger than the screen the installer draws on (640x479 at most; of "
     "640x480 the bottom row is dropped)"},
    {"a_header_one_row_too_tall",
     [](const std::string &d) { write_file(d + "/tall.png", png_declaring(640, 481, "")); },
     {"tall.png", "out.bmp"},
     "tall.png",
     "640x481 is larger than the screen"},
    {"pixel_data_that_is_no_picture",
     [](const std::string &d) { write_file(d + "/bad.png", png_declaring(10, 10, "nonsense")); },
     {"bad.png", "out.bmp"},
     "bad.png",
     "its pixels cannot be read"},
    {"the_picture_as_the_bitmap",
     nothing,
     {"in.png", "in.png"},
     "in.png",
     "the same file as the picture in.png; nothing is written"},
    {"the_picture_as_the_bitmap_through_another_path",
     [](const std::string &d) { make_dir(d + "/sub"); },
     {"in.png", "sub/../in.png"},
     "sub/../in.png",
     "the same file as the picture in.png"},
    {"a_hard_link_of_the_picture_as_the_bitmap",
     [](const std::string &d) {
         ASSERT_EQ(link((d + "/in.png").c_str(), (d + "/link.bmp").c_str()), 0);
     },
     {"in.png", "link.bmp"},
     "link.bmp",
     "the same file as the picture in.png"},
    {"a_symbolic_link_to_the_picture_as_the_preview",
     [](const std::string &d) { ASSERT_EQ(symlink("in.png", (d + "/s.png").c_str()), 0); },
     {"in.png", "out.bmp", "--preview", "s.png"},
     "s.png",
     "the same file as the picture in.png"},
    {"a_folder_as_the_bitmap",
     [](const std::string &d) { make_dir(d + "/out.bmp"); },
     {"in.png", "out.bmp"},
     "out.bmp",
     "a folder, not a file that can be written"},
    {"a_bitmap_in_a_missing_folder",
     nothing,
     {"in.png", "none/out.bmp"},
     "none/out.bmp",
     "its folder none does not exist"},
    {"a_folder_as_the_preview",
     [](const std::string &d) {
         make_dir(d + "/shots");
         write_file(d + "/shots/old.png", "old");
     },
     {"in.png", "out.bmp", "--preview", "shots"},
     "shots",
     "a folder, not a file that can be written"},
    {"an_empty_folder_as_the_preview",
     [](const std::string &d) { make_dir(d + "/shots"); },
     {"in.png", "out.bmp", "--preview", "shots"},
     "shots",
     "a folder, not a file that can be written"},
    {"a_fifo_as_the_preview",
     [](const std::string &d) { ASSERT_EQ(mkfifo((d + "/s.png").c_str(), 0644), 0); },
     {"in.png", "out.bmp", "--preview", "s.png"},
     "s.png",
     "a FIFO, not a file that can be written"},
    {"the_picture_as_the_preview",
     nothing,
     {"in.png", "out.bmp", "--preview", "in.png"},
     "in.png",
     "the same file as the picture in.png"},
    {"the_bitmap_as_the_preview",
     nothing,
     {"in.png", "out.bmp", "--preview", "./out.bmp"},
     "./out.bmp",
     "the same file as the bitmap out.bmp"},
    {"a_preview_without_a_temporary_folder",
     nothing,
     {"in.png", "out.bmp", "--preview", "s.png"},
     "s.png",
     "no preview can be made: no scratch folder in /nonexistent/ruvdist",
     "/nonexistent/ruvdist",
     2},
    {"a_bitmap_not_named_bmp",
     nothing,
     {"in.png", "out.png"},
     "out.png",
     "not a .BMP name; the installer reads only RUVLOGO.BMP (--force writes the bitmap under "
     "this name all the same)"},
};

class logo_refusal : public testing::TestWithParam<refusal_case> {};

TEST_P(logo_refusal, is_one_line_and_changes_nothing) {
    const refusal_case &c = GetParam();
    temp_dir dir;
    convert({"-size", "16x8", "xc:#0000AA", "PNG24:" + dir / "in.png"});
    c.setup(dir.path());
    std::map<std::string, std::string> before = snapshot(dir.path());
    std::vector<std::string> argv = {RUVDIST_PROGRAM, "logo"};
    if (c.tmpdir) argv.insert(argv.begin(), {"env", std::string("TMPDIR=") + c.tmpdir});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    run_result r = run_program(argv, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("ruvdist: " + std::string(c.named) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(snapshot(dir.path()) == before) << "the folder changed";
}

INSTANTIATE_TEST_SUITE_P(, logo_refusal, testing::ValuesIn(REFUSALS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
