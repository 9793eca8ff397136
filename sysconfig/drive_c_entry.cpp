#include "drive_c_entry.h"
#include "installer/message_log.h"
#include "installer/texts.h"
#include "platform/dos.h"

static const uint16_t EVERY_ENTRY = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
static find_block entry;

// A failed search that found nothing: no such file, or (for a name in c:\ruv) no such folder.
// Any other failure ends the run.
static void fail_unless_nothing_found() {
    uint16_t error = dos_error();
    if (error == DOS_ERR_NO_MORE_FILES || error == DOS_ERR_FILE_NOT_FOUND ||
        error == DOS_ERR_PATH_NOT_FOUND)
        return;
    fail_install(ERROR_LINE(TEXT_READ_INFILE_ON_C));
}

entry_kind look_up_entry(const char *path, uint32_t *size, uint8_t *attrib) {
    if (find_first(path, EVERY_ENTRY, &entry) != 0) {
        fail_unless_nothing_found();
        return ENTRY_ABSENT;
    }
    if (size) *size = entry.size;
    if (attrib) *attrib = entry.attrib;
    uint8_t refused = DOS_ATTR_READ_ONLY | EVERY_ENTRY;
    return (entry.attrib & refused) ? ENTRY_REFUSED : ENTRY_PLAIN;
}

static bool found_folder_named(const char *name) {
    size_t length = str_length(name);
    return (entry.attrib & DOS_ATTR_DIRECTORY) && str_length(entry.name) == length &&
           mem_find(entry.name, length, name) == entry.name;
}

bool lists_as_a_folder(const char *dir) {
    static char pattern[DIRECTORY_PATH_SIZE];
    str_copy(pattern, sizeof pattern, dir);
    str_append(pattern, sizeof pattern, "\\*.*");
    static const char *const DOTS[] = {".", ".."};
    for (int i = 0; i < 2; i++) {
        int found = i == 0 ? find_first(pattern, EVERY_ENTRY, &entry) : find_next(&entry);
        if (found != 0) {
            fail_unless_nothing_found();
            return false;
        }
        if (!found_folder_named(DOTS[i])) return false;
    }
    return true;
}

void path_with_extension(char *path, unsigned size, const char *dest, const char *extension) {
    str_copy(path, size, dest);
    size_t dot = str_length(path);
    while (dot > 0 && path[dot - 1] != '.')
        dot--;
    path[dot] = '\0';
    str_append(path, size, extension);
}
