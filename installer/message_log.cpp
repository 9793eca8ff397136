#include "message_log.h"
#include "platform/dos.h"
#include "platform/graphics.h"

char msg_lines[MSG_SLOTS][MSG_SLOT_SIZE];
int16_t msg_count;

static void log_formatted(const char *format, va_list args) {
    if (msg_count >= MSG_SLOTS) return;
    format_text(msg_lines[msg_count], MSG_SLOT_SIZE, format, args);
    msg_count++;
}

void log_line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    log_formatted(format, args);
    va_end(args);
}

void show_messages() {
    close_graph();
    for (int16_t i = 0; i < msg_count; i++)
        out_string(msg_lines[i]);
}

void fail_install(const char *format, ...) {
    va_list args;
    va_start(args, format);
    log_formatted(format, args);
    va_end(args);
    show_messages();
    end_process(1);
}
