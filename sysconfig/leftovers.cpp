// What a power cut leaves behind, and why it goes before anything is written. DOS writes a file's
// directory entry and its FAT at different moments: FreeDOS writes a new file's entry (start
// cluster and size) before its FAT, MS-DOS frees a deleted file's FAT before it marks the entry
// free. A cut between the two leaves an entry whose clusters the FAT calls free. Were such an
// entry deleted or created over after those clusters had gone to another file, DOS would free
// them a second time, under that file, and hand them out once more. So every file of the
// installer's own names that this run would delete or create over is deleted first, while the
// run has handed out no cluster, and each delete is written out (0Dh) before the next write.
// Both kernels delete an entry whose chain is free or runs into a free cluster without harm:
// MS-DOS frees the clusters before the free one, FreeDOS frees none (they stay lost clusters),
// and neither writes the FAT beyond the chain.
//
// The names, and which one is kept: the configuration is whole in c:\config.sys when it is
// there, else in ~cfgold.sys, else in ~cfgnew.sys (update_config_sys.cpp): that one stays, and
// update_config_sys takes it. ~cfgold.sys and ~cfgnew.sys beside it, ~cfgtmp.sys, ~tmp.sys, and
// c:\ruv\NAME.NEW and NAME.OLD for both copies go. Later in the run a file is deleted only under
// one of these names, and a file is created only where none stands, so a delete or a create that
// a cut leaves half done is settled here by the next run.
//
// c:\ruv is written into only when DOS lists it as a folder of its own. A cut inside its making
// leaves an entry whose cluster is 0, which both kernels take for the root (MS-DOS writes the
// entry before the folder has a cluster), or a cluster that the FAT calls free and that holds
// what a deleted file left there (FreeDOS writes the entry before the FAT and the folder's first
// sector). The copies would then go among the root's files, or into clusters that DOS hands out
// again: the run stops before it writes anything and asks for CHKDSK /F.
#include "leftovers.h"
#include "drive_c_names.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

entry_kind config_entry;

enum : uint8_t { COPY_NAMES = 4, MOST_LEFTOVERS = 8 };
static char copy_names[COPY_NAMES][DEST_PATH_SIZE]; // NAME.NEW and NAME.OLD of both copies
static const char *leftovers[MOST_LEFTOVERS];
static uint8_t leftover_count;

// A file of the installer's names that the run deletes, or creates over: one that DOS refuses to
// replace ends the run, naming it. `keep`: it holds the configuration and stays for now.
static void settle(const char *path, entry_kind kind, bool keep = false) {
    if (kind == ENTRY_REFUSED) fail_install(ERROR_LINE(TEXT_OPEN_OUTFILE), path);
    if (kind == ENTRY_PLAIN && !keep) leftovers[leftover_count++] = path;
}

static void set_copy_name(char *path, const char *name, const char *extension) {
    char dest[DEST_PATH_SIZE];
    str_copy(dest, sizeof dest, DEST_PREFIX);
    str_append(dest, sizeof dest, name);
    path_with_extension(path, DEST_PATH_SIZE, dest, extension);
}

// The copies' names in c:\ruv, when it is a sound folder.
static void look_in_dest_dir() {
    uint8_t attrib = 0;
    if (look_up_entry(DEST_DIR, nullptr, &attrib) == ENTRY_ABSENT) return;
    if (!(attrib & DOS_ATTR_DIRECTORY)) return; // a file: the copies' creates fail, naming them
    if (!lists_as_a_folder(DEST_DIR)) fail_install(ERROR_LINE(TEXT_DAMAGED), DEST_DIR);
    const char *names[COPY_NAMES / 2] = {driver_name, companion_name};
    for (int i = 0; i < COPY_NAMES; i++) {
        set_copy_name(copy_names[i], names[i / 2], i % 2 ? OLDER_COPY_EXTENSION : COPY_EXTENSION);
        settle(copy_names[i], look_up_entry(copy_names[i]));
    }
}

void settle_leftovers() {
    leftover_count = 0;
    look_in_dest_dir();
    config_entry = look_up_entry(CONFIG_PATH);
    entry_kind old_config = look_up_entry(OLD_CONFIG_PATH);
    entry_kind new_config = look_up_entry(NEW_CONFIG_PATH);
    entry_kind temp = look_up_entry(TEMP_PATH);
    // What holds the configuration: the first of config.sys, ~cfgold.sys and ~cfgnew.sys that is
    // there. A holder of the installer's names is deleted too, once the new file has the name.
    bool held_by_config = config_entry != ENTRY_ABSENT;
    bool held_by_old = !held_by_config && old_config != ENTRY_ABSENT;
    bool held_by_new = !held_by_config && !held_by_old && new_config != ENTRY_ABSENT;
    settle(OLD_CONFIG_PATH, old_config, held_by_old);
    settle(NEW_CONFIG_PATH, new_config, held_by_new);
    settle(WRITING_PATH, look_up_entry(WRITING_PATH));
    // ~tmp.sys is written over a configuration only; without one, a ~tmp.sys that DOS refuses to
    // replace is never touched.
    bool held = held_by_config || held_by_old || held_by_new;
    if (temp == ENTRY_REFUSED && held) fail_install(ERROR_LINE(TEXT_OPEN_OUTFILE_ON_C));
    if (temp == ENTRY_PLAIN) leftovers[leftover_count++] = TEMP_PATH;
    for (uint8_t i = 0; i < leftover_count; i++)
        if (delete_file(leftovers[i]) != 0 || flush_buffers() != 0)
            fail_install(ERROR_LINE(TEXT_WRITE_OUTFILE), leftovers[i]);
}
