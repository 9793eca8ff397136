// The PC model's drive C as a disk image against the real kernels: scripts of DOS calls
// (FATCALLS.COM on DOS, fat-calls-sim on the model, tests/platform/fat_calls_probe.cpp) on disks
// made as dos-run makes them, plain or in a state that a power cut leaves (c_image.h), with what
// each call gives and which sectors it writes, as measured on MS-DOS 4.00 (the model's
// reference) and FreeDOS. The fast tests hold the model to the MS-DOS column
// (tests/platform/fat_image_test.cpp); the kernels' lanes run the same scripts on the same disks
// and hold each kernel to its column and MS-DOS 4.00 to the model, output and writes
// (tests/kernels/fat_image_test.cpp).
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "c_image.h"
#include "harness.h"

namespace fat_image {

// A call of the script, what it prints after "CALL: " (its following lines included, LF
// apart), and the sectors it writes (writes_by_call's form), on MS-DOS 4.00 and the model; on
// FreeDOS what it prints where that differs (null: as on MS-DOS; FreeDOS's first handle is 6) and
// the sectors it writes.
struct step {
    const char *call;
    const char *answer;
    const char *writes;
    const char *freedos_answer;
    const char *freedos_writes;
};

enum class disk { plain, dangling, shared, folder_at_0, folder_on_free };

struct image_case {
    const char *name;
    disk start;
    bool on_kernels; // also a row of the kernels' lanes (the others were measured once)
    std::vector<step> steps;
};

inline void PrintTo(const image_case &c, std::ostream *out) {
    *out << c.name;
}

// The cases that the kernels' lanes run.
inline std::vector<image_case> kernel_rows(const std::vector<image_case> &all) {
    std::vector<image_case> rows;
    for (const image_case &c : all)
        if (c.on_kernels) rows.push_back(c);
    return rows;
}

inline void make_disk(const std::string &image, disk d) {
    switch (d) {
    case disk::plain: {
        temp_dir from;
        write_file(from / "CONFIG.SYS", CONFIG_SYS_186);
        make_c_image(image, from.path());
        return;
    }
    case disk::dangling:
        return make_cut_state(image, cut_state::dangling);
    case disk::shared:
        return make_cut_state(image, cut_state::shared);
    case disk::folder_at_0:
        return make_cut_state(image, cut_state::folder_at_0);
    case disk::folder_on_free:
        return make_cut_state(image, cut_state::folder_on_free);
    }
}

// The script, CR LF after every line.
inline std::string script_of(const image_case &c) {
    std::string text;
    for (const step &s : c.steps)
        text += std::string(s.call) + "\r\n";
    return text;
}

// What the program printed for each call of the script, in order: the text after "CALL: " up to
// the next call's line, its lines apart by LF ("" for a call not found).
inline std::vector<std::string> answers_of(const std::string &out, const image_case &c) {
    std::vector<std::string> answers;
    size_t at = 0;
    for (size_t i = 0; i < c.steps.size(); i++) {
        std::string head = std::string(c.steps[i].call) + ": ";
        size_t start = out.find(head, at);
        if (start == std::string::npos) {
            answers.push_back("");
            continue;
        }
        start += head.size();
        size_t end = i + 1 < c.steps.size()
                         ? out.find(std::string(c.steps[i + 1].call) + ": ", start)
                         : out.size();
        if (end == std::string::npos) end = out.size();
        std::string answer;
        for (char ch : out.substr(start, end - start))
            if (ch != '\r') answer += ch;
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        answers.push_back(answer);
        at = end;
    }
    return answers;
}

// What the table shows, measured with tools/dos-run --record-writes (MS-DOS 4.00 first):
// - Allocation: MS-DOS takes clusters upward from the one after the last it allocated, so a
//   deleted file's clusters come back only after a wrap (C.TXT after B.TXT, not in A.TXT's);
//   FreeDOS takes the lowest free one (C.TXT in A.TXT's cluster 3).
// - Write order: MS-DOS writes a new entry at the create, the whole sectors of a write at once,
//   and at the close the FAT (both copies), the last part-sector and then the entry; a delete the
//   FAT, then the entry; a mkdir its entry at cluster 0, then FAT, the cleared cluster and the
//   entry with its cluster. FreeDOS writes the entry before the FAT, at the close, the delete and
//   the create over a file, and a rename into another folder deletes the old entry first.
// - A delete, and a create over an existing file, give back what the FAT chains to the entry's
//   first cluster: nothing when the FAT calls it free (both kernels write only the entry), another
//   file's clusters when they have been given out since (both kernels).
// - A read that needs a cluster beyond a broken chain fails on MS-DOS (31, nothing read); FreeDOS
//   reads up to the break.
// - A folder at cluster 0 is the root on both; a folder whose cluster holds old text lists its
//   bytes as entries on both, and a create in it, with no free slot, fails (MS-DOS 31 after taking
//   and clearing the next free cluster, which it links to nothing; FreeDOS 28).
inline const std::vector<image_case> &cases() {
    static const std::vector<image_case> all = {
        {"allocation_and_write_order",
         disk::plain,
         true,
         {
             {R"(create 1 C:\A.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 1 100 a)", R"(100)", "", nullptr, ""},
             {R"(close 1)", R"(ok)", "FAT1+0 FAT2+0 cl3.0 root+0", nullptr,
              "root+0 cl3.0 FAT1+0 FAT2+0"},
             {R"(create 2 C:\B.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 2 5000 b)", R"(5000)",
              "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0 cl5.1 cl5.2 cl5.3 cl6.0", nullptr,
              "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0 cl5.1 cl5.2 cl5.3 cl6.0"},
             {R"(close 2)", R"(ok)", "FAT1+0 FAT2+0 cl6.1 root+0", nullptr,
              "root+0 cl6.1 FAT1+0 FAT2+0"},
             {R"(delete C:\A.TXT)", R"(ok)", "FAT1+0 FAT2+0 root+0", nullptr,
              "root+0 FAT1+0 FAT2+0"},
             {R"(create 3 C:\C.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 3 3000 c)", R"(3000)", "cl7.0 cl7.1 cl7.2 cl7.3 cl8.0", nullptr,
              "cl3.0 cl3.1 cl3.2 cl3.3 cl7.0"},
             {R"(close 3)", R"(ok)", "FAT1+0 FAT2+0 cl8.1 root+0", nullptr,
              "root+0 cl7.1 FAT1+0 FAT2+0"},
             {R"(mkdir C:\SUB)", R"(ok)", "root+0 FAT1+0 FAT2+0 cl9.1 cl9.2 cl9.3 cl9.0 root+0",
              nullptr, "cl8.1 cl8.2 root+0 cl8.3 cl8.0 FAT1+0 FAT2+0 cl8.0 cl8.0"},
             {R"(create 4 C:\SUB\D.TXT)", R"(5)", "cl9.0", R"(6)", "cl8.0"},
             {R"(write 4 10 d)", R"(10)", "", nullptr, ""},
             {R"(close 4)", R"(ok)", "FAT1+0 FAT2+0 cl10.0 cl9.0", nullptr,
              "cl8.0 cl9.0 FAT1+0 FAT2+0"},
             {R"(rename C:\B.TXT C:\B2.TXT)", R"(ok)", "root+0", nullptr, "root+0"},
             {R"(rename C:\B2.TXT C:\SUB\B.TXT)", R"(ok)", "cl9.0 cl9.0 root+0", nullptr,
              "root+0 cl8.0"},
             {R"(find C:\SUB\*.* 10)", R"(
  . attrib 10 size 0
  .. attrib 10 size 0
  D.TXT attrib 20 size 10
  B.TXT attrib 20 size 5000
  end: error 18)",
              "", nullptr, ""},
             {R"(free)", R"(ok
  4 sectors a cluster, 8016 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(flush)", R"(ok)", "", nullptr, ""},
         }},
        {"dangling_entry_deleted",
         disk::dangling,
         false,
         {
             {R"(free)", R"(ok
  4 sectors a cluster, 8022 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(find C:\RUV\*.* 10)", R"(
  . attrib 10 size 0
  .. attrib 10 size 0
  QZ5M120A.NEW attrib 20 size 40000
  end: error 18)",
              "", nullptr, ""},
             {R"(open 1 C:\RUV\QZ5M120A.NEW 0)", R"(5)", "", R"(6)", ""},
             {R"(read 1 2048)",
              R"(2048 bytes, sum 139264 "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD")", "", nullptr,
              ""},
             {R"(read 1 1)", R"(error 31)", "", R"(0 bytes, sum 0 "")", ""},
             {R"(close 1)", R"(ok)", "", nullptr, ""},
             {R"(delete C:\RUV\QZ5M120A.NEW)", R"(ok)", "cl3.0", nullptr, "cl3.0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8022 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(create 2 C:\NEW.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 2 3000 n)", R"(3000)", "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0", nullptr,
              "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0"},
             {R"(close 2)", R"(ok)", "FAT1+0 FAT2+0 cl5.1 root+0", nullptr,
              "root+0 cl5.1 FAT1+0 FAT2+0"},
         }},
        {"dangling_entry_over_another_file",
         disk::dangling,
         true,
         {
             {R"(create 2 C:\NEW.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 2 3000 n)", R"(3000)", "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0", nullptr,
              "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0"},
             {R"(close 2)", R"(ok)", "FAT1+0 FAT2+0 cl5.1 root+0", nullptr,
              "root+0 cl5.1 FAT1+0 FAT2+0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8020 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(delete C:\RUV\QZ5M120A.NEW)", R"(ok)", "FAT1+0 FAT2+0 cl3.0", nullptr,
              "cl3.0 FAT1+0 FAT2+0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8022 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(open 1 C:\NEW.TXT 0)", R"(5)", "", R"(6)", ""},
             {R"(read 1 3000)", R"(error 31)", "",
              R"(2048 bytes, sum 225280 "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn")", ""},
             {R"(close 1)", R"(ok)", "", nullptr, ""},
             {R"(create 3 C:\SECOND.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 3 100 s)", R"(100)", "", nullptr, ""},
             {R"(close 3)", R"(ok)", "FAT1+0 FAT2+0 cl6.0 root+0", nullptr,
              "root+0 cl4.0 FAT1+0 FAT2+0"},
         }},
        {"create_over_a_dangling_entry",
         disk::dangling,
         false,
         {
             {R"(create 2 C:\NEW.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 2 3000 n)", R"(3000)", "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0", nullptr,
              "cl4.0 cl4.1 cl4.2 cl4.3 cl5.0"},
             {R"(close 2)", R"(ok)", "FAT1+0 FAT2+0 cl5.1 root+0", nullptr,
              "root+0 cl5.1 FAT1+0 FAT2+0"},
             {R"(create 1 C:\RUV\QZ5M120A.NEW)", R"(5)", "FAT1+0 FAT2+0 cl3.0", R"(6)",
              "cl3.0 FAT1+0 FAT2+0"},
             {R"(write 1 100 q)", R"(100)", "", nullptr, ""},
             {R"(close 1)", R"(ok)", "FAT1+0 FAT2+0 cl6.0 cl3.0", nullptr,
              "cl3.0 cl4.0 FAT1+0 FAT2+0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8021 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(open 2 C:\NEW.TXT 0)", R"(5)", "", R"(6)", ""},
             {R"(read 2 3000)", R"(error 31)", "",
              R"(2048 bytes, sum 225580 "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq")", ""},
             {R"(close 2)", R"(ok)", "", nullptr, ""},
         }},
        {"two_files_on_one_cluster",
         disk::shared,
         false,
         {
             {R"(open 1 C:\B.TXT 0)", R"(5)", "", R"(6)", ""},
             {R"(read 1 100)",
              R"(100 bytes, sum 6877 "line 00 of a\x0D\x0Aline 01 of a\x0D\x0Aline 02 of a")", "",
              nullptr, ""},
             {R"(close 1)", R"(ok)", "", nullptr, ""},
             {R"(delete C:\A.TXT)", R"(ok)", "FAT1+0 FAT2+0 root+0", nullptr,
              "root+0 FAT1+0 FAT2+0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8023 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
             {R"(create 2 C:\N.TXT)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 2 10 n)", R"(10)", "", nullptr, ""},
             {R"(close 2)", R"(ok)", "FAT1+0 FAT2+0 cl2.0 root+0", nullptr,
              "root+0 cl2.0 FAT1+0 FAT2+0"},
             {R"(open 1 C:\B.TXT 0)", R"(5)", "", R"(6)", ""},
             {R"(read 1 100)",
              R"(100 bytes, sum 1100 "nnnnnnnnnn\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00")",
              "", R"(100 bytes, sum 7180 "nnnnnnnnnn a\x0D\x0Aline 01 of a\x0D\x0Aline 02 of a")",
              ""},
             {R"(close 1)", R"(ok)", "", nullptr, ""},
             {R"(delete C:\B.TXT)", R"(ok)", "FAT1+0 FAT2+0 root+0", nullptr,
              "root+0 FAT1+0 FAT2+0"},
             {R"(free)", R"(ok
  4 sectors a cluster, 8023 free, 512 bytes a sector, 8024 in all)",
              "", nullptr, ""},
         }},
        {"folder_at_cluster_0",
         disk::folder_at_0,
         false,
         {
             {R"(find C:\RUV\*.* 10)", R"(
  CONFIG.SYS attrib 20 size 186
  RUV attrib 10 size 0
  end: error 18)",
              "", nullptr, ""},
             {R"(find C:\RUV\. 10)", R"(
  RUV attrib 10 size 0
  end: error 18)",
              "", nullptr, ""},
             {R"(mkdir C:\RUV)", R"(error 5)", "", nullptr, ""},
             {R"(create 1 C:\RUV\X.NEW)", R"(5)", "root+0", R"(6)", "root+0"},
             {R"(write 1 10 x)", R"(10)", "", nullptr, ""},
             {R"(close 1)", R"(ok)", "FAT1+0 FAT2+0 cl3.0 root+0", nullptr,
              "root+0 cl3.0 FAT1+0 FAT2+0"},
             {R"(find C:\*.* 10)", R"(
  CONFIG.SYS attrib 20 size 186
  RUV attrib 10 size 0
  X.NEW attrib 20 size 10
  end: error 18)",
              "", nullptr, ""},
         }},
        {"folder_on_a_free_cluster",
         disk::folder_on_free,
         true,
         {
             {R"(find C:\RUV\*.* 10)", R"(
  le line.of attrib 61 size 1128879685
  E=C:\x5COLD.\x5CST attrib 41 size 1768693861
  TALE003..SYS attrib 20 size 1701060705
  04.SYS a. st attrib 61 size 1684370533
  :\x5COLD\x5CST.ALE attrib 30 size 543518313
  SYS a st.ale attrib 20 size 1768300644
   stale l.ine attrib 20 size 1141509477
  e line o.f a attrib 20 size 1162037590
  ALE016.S.YS attrib 61 size 1818584096
  ale line. of attrib 20 size 1230390596
  f a dele.ted attrib 20 size 1547979855
  LE029.SY.S a attrib 20 size 1701602660
  le line.of attrib 61 size 1128879685
  E=C:\x5COLD.\x5CST attrib 41 size 1768693861
  end: error 18)",
              "", nullptr, ""},
             {R"(create 1 C:\RUV\X.NEW)", R"(error 31)", "", R"(error 28)", ""},
             {R"(free)", R"(ok
  4 sectors a cluster, 8022 free, 512 bytes a sector, 8024 in all)",
              "cl3.0 cl3.1 cl3.2 cl3.3 FAT1+0 FAT2+0", nullptr, "FAT1+0 FAT2+0"},
             {R"(find C:\RUV\*.* 10)", R"(
  le line.of attrib 61 size 1128879685
  E=C:\x5COLD.\x5CST attrib 41 size 1768693861
  TALE003..SYS attrib 20 size 1701060705
  04.SYS a. st attrib 61 size 1684370533
  :\x5COLD\x5CST.ALE attrib 30 size 543518313
  SYS a st.ale attrib 20 size 1768300644
   stale l.ine attrib 20 size 1141509477
  e line o.f a attrib 20 size 1162037590
  ALE016.S.YS attrib 61 size 1818584096
  ale line. of attrib 20 size 1230390596
  f a dele.ted attrib 20 size 1547979855
  LE029.SY.S a attrib 20 size 1701602660
  le line.of attrib 61 size 1128879685
  E=C:\x5COLD.\x5CST attrib 41 size 1768693861
  end: error 18)",
              "", nullptr, ""},
             {R"(find C:\*.* 10)", R"(
  CONFIG.SYS attrib 20 size 186
  RUV attrib 10 size 0
  end: error 18)",
              "", nullptr, ""},
         }},
    };
    return all;
}

} // namespace fat_image
