// What a file that the installer writes on drive C is before the run touches it.
#pragma once
#include <stdint.h>

enum entry_kind : uint8_t {
    ENTRY_ABSENT,
    ENTRY_PLAIN,   // a file that DOS lets a program create over, rename and delete
    ENTRY_REFUSED, // read-only, hidden, system or a directory: DOS refuses to create over it
};

// Looks the entry up with find first (hidden, system and directory entries included); its size
// and attributes go to `size` and `attrib` when they are given. A search that fails otherwise
// than by finding nothing ends the run: what DOS cannot tell is never taken for "no such file".
entry_kind look_up_entry(const char *path, uint32_t *size = nullptr, uint8_t *attrib = nullptr);

// Whether DOS lists the folder `dir` as a folder of its own: its first two entries are "." and
// "..". A search that fails otherwise than by finding nothing ends the run.
bool lists_as_a_folder(const char *dir);

// `dest` (c:\ruv\NAME.EXT) with the extension `extension`, into `path` of `size` bytes.
void path_with_extension(char *path, unsigned size, const char *dest, const char *extension);
