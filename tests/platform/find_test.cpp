// find_first / find_next on the model: which host entries DOS reports, in which order and how.
#include <cstring>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/dos.h"

namespace {

// SHOWN_BITS leaves out the other attribute bits, such as the archive bit, so the tests do not
// depend on them.
enum : uint8_t {
    RO = DOS_ATTR_READ_ONLY,
    HID = DOS_ATTR_HIDDEN,
    SYS = DOS_ATTR_SYSTEM,
    DIR = DOS_ATTR_DIRECTORY,
    SHOWN_BITS = RO | HID | SYS | DIR,
};

struct found {
    std::string name;
    uint8_t attrib; // its read-only, hidden, system and directory bits
    uint32_t size;
    bool operator==(const found &o) const {
        return name == o.name && attrib == o.attrib && size == o.size;
    }
};

// GoogleTest finds this by its argument type and prints entries with it when a comparison fails.
// The cast to int is needed because a uint8_t would be printed as a character.
void PrintTo(const found &f, std::ostream *os) {
    *os << f.name << " attrib " << (int)f.attrib << " size " << f.size;
}

struct find_case {
    const char *name;
    const char *pattern;
    uint16_t attrib;
    // The entries in the order DOS has to report them; an empty list means that find_first itself
    // gives -1.
    std::vector<found> entries;
};

void PrintTo(const find_case &c, std::ostream *os) {
    *os << c.name;
}

const find_case find_cases[] = {
    {"question_marks_match_one_or_none_at_the_end",
     "c:\\qz5m????.sys",
     0,
     {{"QZ5M 6.SYS", 0, 1},
      {"QZ5M12.SYS", 0, 4},
      {"QZ5M1234.SYS", 0, 3},
      {"QZ5M3.SYS", RO, 2},
      {"QZ5M99.SYS", 0, 1}}},
    {"question_mark_at_the_end_of_the_extension",
     "C:\\QZ5M12.SY?",
     0,
     {{"QZ5M12.SY", 0, 5}, {"QZ5M12.SYS", 0, 4}}},
    {"exact_name_any_case", "c:\\Qz5m99.sYs", 0, {{"QZ5M99.SYS", 0, 1}}},
    {"star_dot_star",
     "c:\\*.*",
     0,
     {{"QZ5M 6.SYS", 0, 1},
      {"QZ5M12.SY", 0, 5},
      {"QZ5M12.SYS", 0, 4},
      {"QZ5M1234.SYS", 0, 3},
      {"QZ5M3.SYS", RO, 2},
      {"QZ5M99.SYS", 0, 1},
      {"QZ5X1234.SYS", 0, 6}}},
    {"hidden_system_and_folders_when_asked",
     "c:\\qz5m????.sys",
     HID | SYS | DIR,
     {{"QZ5M 6.SYS", 0, 1},
      {"QZ5M1.SYS", HID, 7},
      {"QZ5M12.SYS", 0, 4},
      {"QZ5M1234.SYS", 0, 3},
      {"QZ5M2.SYS", SYS, 8},
      {"QZ5M3.SYS", RO, 2},
      {"QZ5M99.SYS", 0, 1},
      {"QZ5MD.SYS", DIR, 0}}},
    {"in_a_folder", "c:\\sub\\*.DRV", 0, {{"A.DRV", 0, 1}, {"B.DRV", 0, 2}}},
    // A folder's own two entries come first, as DOS's directories hold them.
    {"a_folder_with_its_dots",
     "c:\\sub\\*.*",
     DIR,
     {{".", DIR, 0}, {"..", DIR, 0}, {"A.DRV", 0, 1}, {"B.DRV", 0, 2}}},
    {"in_the_current_directory", "*.INF", 0, {{"SETUP.INF", 0, 3}}},
    {"nothing_matches", "c:\\nope*.*", 0, {}},
    {"missing_folder", "c:\\nodir\\*.*", 0, {}},
};

class find_entries : public model_test, public testing::WithParamInterface<find_case> {
  protected:
    void SetUp() override {
        model_test::SetUp();
        write_file(on_c("QZ5M99.SYS"), "1");
        write_file(on_c("QZ5M3.SYS"), "22");
        // Without write permission on the host the file is reported as read-only.
        set_host_mode(on_c("QZ5M3.SYS"), 0444);
        write_file(on_c("QZ5M1234.SYS"), "333");
        write_file(on_c("qz5m12.sys"), "4444"); // lower case on the host
        write_file(on_c("QZ5M12.SY"), "55555");
        write_file(on_c("QZ5X1234.SYS"), "666666");
        write_file(on_c("QZ5M1.SYS"), "7777777");
        // The host has no hidden or system attribute, so the sticky bit stands for hidden here and
        // the set-group bit for system below.
        set_host_mode(on_c("QZ5M1.SYS"), 01644); // hidden
        write_file(on_c("QZ5M2.SYS"), "88888888");
        set_host_mode(on_c("QZ5M2.SYS"), 02644); // system
        ::make_dir(on_c("QZ5MD.SYS"));
        // Not 8.3 names as they stand; DOS cutting them would give QZ5M1234.SYS and QZ5M5.SYS.
        write_file(on_c("qz5m123456.sys"), "x");
        // This name and the next two do not fit 8.3 either: four letters of extension, two dots, a
        // leading blank. They are in none of the expected lists.
        write_file(on_c("QZ5M5.SYSX"), "x");
        write_file(on_c("QZ5M7.S.Y"), "x");
        write_file(on_c(" QZ5M8.SYS"), "x");
        // A blank inside a name: FreeDOS finds it like any other.
        write_file(on_c("QZ5M 6.SYS"), "x");
        ::make_dir(on_c("sub"));
        // B is written before A, so the expected order A, B does not follow the order of creation.
        write_file(on_c("sub/b.drv"), "22");
        write_file(on_c("sub/A.DRV"), "1");
        write_file(current_dir + "/SETUP.INF", "333");
    }
};

// The name field: upper case with its dot, NUL-terminated within its 13 bytes.
std::string name_of(const find_block &fb) {
    // The search stays within the field, so a missing NUL gives a readable failure instead of a
    // read past the name.
    const void *nul = std::memchr(fb.name, 0, sizeof fb.name);
    if (!nul) return "<not NUL-terminated>";
    return std::string(fb.name, (const char *)nul - fb.name);
}

TEST_P(find_entries, walks_the_matching_entries_in_order) {
    const find_case &c = GetParam();
    find_block fb;
    // The filler keeps a field that find_first leaves unset from passing as a zero.
    std::memset(&fb, 0xEE, sizeof fb);
    std::vector<found> got;
    int result = find_first(c.pattern, c.attrib, &fb);
    // If the search never ended, the cap would stop the loop with result still 0, and the check
    // for -1 would fail.
    while (result == 0 && got.size() < 100) {
        uint8_t attrib = fb.attrib & SHOWN_BITS;
        // A folder's size field is not looked at.
        got.push_back({name_of(fb), attrib, (attrib & DIR) ? 0 : fb.size});
        // Only the name is wiped, because find_next goes on from this same block. A name left over
        // from the entry before would then show.
        std::memset(fb.name, 0xEE, sizeof fb.name);
        result = find_next(&fb);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(got, c.entries);
    // Past the end it stays at the end.
    if (!c.entries.empty()) {
        // Asked only after a search that found something, since otherwise none was started in the
        // block.
        EXPECT_EQ(find_next(&fb), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(, find_entries, testing::ValuesIn(find_cases),
                         [](const testing::TestParamInfo<find_case> &info) {
                             // The row's name becomes the end of the test name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
