// The memory functions that the compiler may call even in freestanding code (for a struct copy
// or a cleared object). String instructions need DF clear, as the startup leaves it.
#include <stddef.h>

extern "C" {

void *memcpy(void *dest, const void *src, size_t n) {
    void *d = dest;
    asm volatile("rep movsb (%%esi), %%es:(%%edi)" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dest;
}

void *memset(void *dest, int c, size_t n) {
    void *d = dest;
    asm volatile("rep stosb %%al, %%es:(%%edi)" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dest;
}

// An overlapping copy to a higher address goes from the last byte down.
void *memmove(void *dest, const void *src, size_t n) {
    if (dest <= src || (const char *)src + n <= (char *)dest) return memcpy(dest, src, n);
    void *d = (char *)dest + n - 1;
    const void *s = (const char *)src + n - 1;
    asm volatile("std\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "cld"
                 : "+D"(d), "+S"(s), "+c"(n)
                 :
                 : "memory");
    return dest;
}

int memcmp(const void *a, const void *b, size_t n) {
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (size_t i = 0; i < n; i++)
        if (p[i] != q[i]) return p[i] - q[i];
    return 0;
}
}
