#include "platform/dos.h"

size_t str_length(const char *text) {
    size_t n = 0;
    while (text[n])
        n++;
    return n;
}

void str_copy(char *dest, size_t size, const char *src) {
    if (size == 0) return;
    dest[0] = '\0';
    str_append(dest, size, src);
}

void str_append(char *dest, size_t size, const char *src) {
    size_t n = str_length(dest);
    while (*src && n + 1 < size)
        dest[n++] = *src++;
    if (n < size) dest[n] = '\0';
}

void str_lower(char *text) {
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z') *text = (char)(*text - 'A' + 'a');
}

const char *str_find(const char *text, const char *needle) {
    for (; *text; text++) {
        size_t i = 0;
        while (needle[i] && text[i] == needle[i])
            i++;
        if (!needle[i]) return text;
    }
    return *needle ? nullptr : text;
}
