/*
 * String helpers bounded by a NUL or a length; copying appends to an emptied destination, so one
 * loop cuts both.
 */
#include "platform/dos.h"

size_t str_length(const char *text) {
    size_t n = 0;
    while (text[n])
        n++;
    return n;
}

void str_copy(char *dest, size_t size, const char *src) {
    if (size == 0) return;
    // Emptied before src is read, so src must not be dest.
    dest[0] = '\0';
    str_append(dest, size, src);
}

void str_append(char *dest, size_t size, const char *src) {
    size_t n = str_length(dest);
    // One byte stays for the NUL: with size 4, "ab" plus "cde" gives "abc".
    while (*src && n + 1 < size)
        dest[n++] = *src++;
    if (n < size) dest[n] = '\0';
}

void mem_lower(char *text, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = (char)(text[i] - 'A' + 'a');
}

const char *mem_find(const char *text, size_t length, const char *needle) {
    size_t needle_length = str_length(needle);
    if (needle_length > length) return nullptr;
    for (size_t start = 0; start + needle_length <= length; start++) {
        size_t i = 0;
        while (i < needle_length && text[start + i] == needle[i])
            i++;
        // An empty needle matches at once, giving text itself.
        if (i == needle_length) return text + start;
    }
    return nullptr;
}
