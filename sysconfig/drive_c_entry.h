// What a file that the installer replaces on drive C is before the run touches it.
#pragma once
#include <stdint.h>

enum entry_kind : uint8_t {
    ENTRY_ABSENT,
    ENTRY_PLAIN,   // a file that DOS lets a program create over
    ENTRY_REFUSED, // read-only, hidden, system or a directory: DOS refuses to create over it
};

// Looks the entry up with find first (hidden, system and directory entries included); the size
// of a file goes to `size` when it is given. A failed search counts as no entry: what DOS cannot
// tell is not counted on, and a later call that meets the entry fails instead.
entry_kind look_up_entry(const char *path, uint32_t *size = nullptr);
