#include "platform/dos.h"

namespace {
// Appends to a buffer of `size` bytes, dropping what does not fit; always NUL-terminated.
struct bounded_text {
    char *buffer;
    size_t size, length;
    void put(char c) {
        if (length + 1 < size) buffer[length++] = c;
    }
};
} // namespace

static void put_decimal(bounded_text &out, int16_t value) {
    char digits[6];
    int n = 0;
    // Work on the negative side so that -32768 needs no special case.
    int32_t v = value;
    if (v < 0)
        out.put('-');
    else
        v = -v;
    do {
        digits[n++] = (char)('0' - v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        out.put(digits[--n]);
}

int format_text(char *buffer, size_t size, const char *format, va_list args) {
    if (size == 0) return 0;
    bounded_text out{buffer, size, 0};
    for (const char *f = format; *f; f++) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        char conversion = *++f;
        if (conversion == 'd') {
            put_decimal(out, (int16_t)va_arg(args, int));
        } else if (conversion == 's') {
            const char *s = va_arg(args, const char *);
            while (*s)
                out.put(*s++);
        } else if (conversion == '%') {
            out.put('%');
        } else {
            out.put('%');
            if (!conversion) break;
            out.put(conversion);
        }
    }
    buffer[out.length] = '\0';
    return (int)out.length;
}
