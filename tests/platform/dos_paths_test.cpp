// Paths on the model: what DOS refuses, folders made with make_dir, names created on the host.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

enum : uint16_t { READ_BINARY = 0x8001, REPLACE_BINARY = 0x8302, READ_WRITE_PERMISSION = 0x0180 };

// Every path under `top`, relative to it, with the bytes of each file.
std::vector<std::string> tree(const std::string &top) {
    // The walk covers files in subfolders too, so one list describes the whole tree.
    std::vector<std::string> entries;
    for (auto &e : std::filesystem::recursive_directory_iterator(top)) {
        std::string name = std::filesystem::relative(e.path(), top).string();
        // A folder gets a trailing slash and a file its bytes behind an equals sign, as in
        // c/FILE.TXT=on c, so an entry that is added, lost, renamed or rewritten changes the list.
        entries.push_back(e.is_directory() ? name + "/" : name + "=" + read_file(e.path()));
    }
    // The iterator promises no order, so two lists can be compared only after sorting.
    std::sort(entries.begin(), entries.end());
    return entries;
}

class dos_paths : public model_test {
  protected:
    void SetUp() override {
        model_test::SetUp();
        write_file(on_c("FILE.TXT"), "on c");
        ::make_dir(on_c("RUV"));
        write_file(current_dir + "/F.TXT", "in dist");
        // This file lies beside the folders c and dist, one level above either drive root, where a
        // .. that climbed too far would find it.
        write_file(root / "OUTSIDE.TXT", "outside");
    }
};

// Each row has to fail both as a file to create and as a folder to make: .. above the root, a
// leading blank, characters DOS does not take, a second dot, an empty base, a file or a missing
// folder used as a folder, another drive, no last name, or a name that a folder already has.
const char *const refused_paths[] = {
    "c:\\..\\X.SYS",
    "..\\X.SYS",
    "c:\\ruv\\..\\..\\X.SYS",
    "c:..\\X.SYS",
    "c:\\ bad.sys",
    "c:\\a+b.sys",
    "c:\\a.b.c",
    "c:\\.sys",
    "c:\\ab*.sys",
    "c:\\ab?.sys",
    "c:\\file.txt\\x.sys",
    "c:\\nodir\\x.sys",
    "d:\\X.SYS",
    "c:\\",
    "c:\\ruv\\",
    "c:\\RUV",
};

TEST_F(dos_paths, refused_names_create_nothing) {
    // The snapshot starts at the temporary root, not at drive C, so that an X.SYS written beside
    // the drive would be noticed too.
    std::vector<std::string> before = tree(root.path());
    for (const char *path : refused_paths) {
        EXPECT_EQ(handle_open(path, REPLACE_BINARY, READ_WRITE_PERMISSION), -1) << path;
        EXPECT_EQ(make_dir(path), -1) << path;
    }
    EXPECT_EQ(tree(root.path()), before);
}

// Files that exist on the host, but outside the drive the path starts on.
const char *const paths_leaving_the_drive[] = {
    "c:\\..\\OUTSIDE.TXT", "c:\\..\\c\\FILE.TXT",          "..\\OUTSIDE.TXT",
    "\\..\\dist\\F.TXT",   "c:\\ruv\\..\\..\\OUTSIDE.TXT", "c:\\.\\..\\OUTSIDE.TXT",
};

TEST_F(dos_paths, never_leave_the_drive) {
    for (const char *path : paths_leaving_the_drive) {
        EXPECT_EQ(handle_open(path, READ_BINARY), -1) << path;
        find_block fb;
        EXPECT_EQ(find_first(path, 0, &fb), -1) << path;
    }
}

struct readable_case {
    const char *path;
    const char *bytes;
};

// The rows vary letter case, slashes, a missing root slash, and . or .. steps that stay on the
// drive. Drive A and paths without a letter lead to the dist folder.
const readable_case readable_paths[] = {
    {"c:\\file.txt", "on c"},    {"C:/FILE.TXT", "on c"},  {"c:\\ruv\\..\\file.txt", "on c"},
    {"c:\\.\\FILE.TXT", "on c"}, {"c:file.txt", "on c"},   {"f.txt", "in dist"},
    {"\\F.TXT", "in dist"},      {"a:\\f.txt", "in dist"}, {"A:F.TXT", "in dist"},
    {"c:\\file  .txt", "on c"},
};

TEST_F(dos_paths, reach_the_files_of_the_drive) {
    for (const readable_case &c : readable_paths) {
        int handle = handle_open(c.path, READ_BINARY);
        ASSERT_GE(handle, 0) << c.path;
        char buffer[32];
        int got = handle_read(handle, buffer, sizeof buffer);
        // handle_read gives -1 on failure, and a negative length would become a huge size, so it
        // counts as 0 here.
        EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), c.bytes) << c.path;
        EXPECT_EQ(handle_close(handle), 0);
    }
}

TEST_F(dos_paths, file_in_a_new_folder) {
    // Creating a file does not make the folder on its way: the same open works below, once
    // make_dir has run.
    EXPECT_EQ(handle_open("c:\\newdir\\x.sys", REPLACE_BINARY, READ_WRITE_PERMISSION), -1);
    EXPECT_EQ(dos_error(), DOS_ERR_PATH_NOT_FOUND);

    ASSERT_EQ(make_dir("c:\\newdir"), 0);
    int handle = handle_open("c:\\newdir\\x.sys", REPLACE_BINARY, READ_WRITE_PERMISSION);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle_write(handle, "driver", 6), 6);
    EXPECT_EQ(handle_close(handle), 0);

    EXPECT_EQ(list_dir(drive_c), (std::vector<std::string>{"FILE.TXT", "NEWDIR", "RUV"}));
    EXPECT_EQ(list_dir(on_c("NEWDIR")), std::vector<std::string>{"X.SYS"});
    EXPECT_EQ(read_file(on_c("NEWDIR/X.SYS")), "driver");
}

TEST_F(dos_paths, make_dir_of_an_existing_entry_fails) {
    ::make_dir(on_c("tools"));
    // The host entry is tools in lower case, so c:\TOOLS has to match it without regard to case; a
    // plain file blocks its name just as a folder does.
    for (const char *path : {"c:\\ruv", "C:\\RUV", "c:\\TOOLS", "c:\\file.txt"})
        EXPECT_EQ(make_dir(path), -1) << path;
    EXPECT_EQ(list_dir(drive_c), (std::vector<std::string>{"FILE.TXT", "RUV", "tools"}));
    EXPECT_EQ(read_file(on_c("FILE.TXT")), "on c");
}

// A blank inside a name is part of it, as FreeDOS takes it; blanks at the end of the base or
// the extension are the padding of the directory entry.
TEST_F(dos_paths, a_blank_inside_a_name_is_kept) {
    // With its blank, qz5m 12A has exactly 8 characters and fills the base of an 8.3 name.
    int handle = handle_open("c:\\ruv\\qz5m 12A.sys", REPLACE_BINARY, READ_WRITE_PERMISSION);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle_write(handle, "driver", 6), 6);
    EXPECT_EQ(handle_close(handle), 0);
    EXPECT_EQ(list_dir(on_c("RUV")), std::vector<std::string>{"QZ5M 12A.SYS"});
    handle = handle_open("C:\\RUV\\QZ5M 12A.SYS", READ_BINARY);
    ASSERT_GE(handle, 0);
    char buffer[8];
    // The buffer has room for 8 bytes, so 6 means the file holds driver and nothing more.
    EXPECT_EQ(handle_read(handle, buffer, sizeof buffer), 6);
    EXPECT_EQ(handle_close(handle), 0);
}

TEST_F(dos_paths, created_names_are_upper_case_on_the_host) {
    ASSERT_EQ(make_dir("c:\\ruv\\Drv"), 0);
    // The folder was made as Drv and is entered as drv; both mean the one host folder DRV.
    int handle = handle_open("c:\\ruv\\drv\\ruvin120.Sys", REPLACE_BINARY, READ_WRITE_PERMISSION);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle_close(handle), 0);
    // With neither drive nor folder given, the file lands in the current directory, beside the
    // F.TXT from SetUp.
    handle = handle_open("setup.log", REPLACE_BINARY, READ_WRITE_PERMISSION);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle_close(handle), 0);
    EXPECT_EQ(list_dir(on_c("RUV")), std::vector<std::string>{"DRV"});
    EXPECT_EQ(list_dir(on_c("RUV/DRV")), std::vector<std::string>{"RUVIN120.SYS"});
    EXPECT_EQ(list_dir(current_dir), (std::vector<std::string>{"F.TXT", "SETUP.LOG"}));
}

} // namespace
