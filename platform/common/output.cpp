// Standard output (a text stream on handle 1) and the end of the process.
#include "text_stream.h"
#include "platform/machine.h"

enum : uint8_t { STDOUT_HANDLE = 1 };

static text_stream &standard_output() {
    text_stream &out = stream_table[STREAM_STDOUT];
    if (!out.in_use) {
        out.in_use = true;
        out.writing = true;
        out.handle = STDOUT_HANDLE;
        out.goes_on_after_a_failure = true;
        // Unbuffered on the console; in 512-byte blocks when redirected to a file.
        out.console = machine_is_console(STDOUT_HANDLE);
    }
    return out;
}

static void write_out(const char *text) {
    text_stream &out = standard_output();
    stream_write_bytes(&out, text, (uint16_t)str_length(text));
    if (out.console) stream_flush(&out);
}

void out_string(const char *text) {
    write_out(text);
}

void out_printf(const char *format, ...) {
    static char line[256];
    va_list args;
    va_start(args, format);
    format_text(line, sizeof line, format, args);
    va_end(args);
    write_out(line);
}

void end_process(int status) {
    stream_flush(&standard_output());
    for (int i = STREAM_FIRST_FILE; i < STREAM_COUNT; i++)
        if (stream_table[i].in_use) stream_close(&stream_table[i]);
    machine_exit((uint8_t)status);
}
