// Text streams over the handle operations: CR LF read as LF, a bare CR kept as a line end of its
// own, the first Ctrl-Z taken as the end on reading, LF written as CR LF, 512-byte buffers, a
// small fixed table of streams.
#include "text_stream.h"
#include "platform/machine.h"

enum : uint8_t { CTRL_Z = 0x1A };

text_stream stream_table[STREAM_COUNT];

text_stream *stream_open(const char *name, const char *mode) {
    bool writing = mode[0] == 'w';
    if (!writing && mode[0] != 'r') return nullptr;
    text_stream *stream = nullptr;
    for (int i = STREAM_FIRST_FILE; i < STREAM_COUNT && !stream; i++)
        if (!stream_table[i].in_use) stream = &stream_table[i];
    if (!stream) return nullptr;
    int handle = writing
                     ? handle_open(name, O_WRITE | O_CREATE | O_TRUNCATE, PERM_READ | PERM_WRITE)
                     : handle_open(name, O_READ);
    if (handle < 0) return nullptr;
    *stream = text_stream{};
    stream->handle = handle;
    stream->in_use = true;
    stream->writing = writing;
    return stream;
}

// Next byte of a reading stream, or -1 at the end of the file or after a failed read.
static int next_byte(text_stream *s) {
    if (s->at_end) return -1;
    if (s->position == s->length) {
        int got = handle_read(s->handle, s->buffer, STREAM_BUFFER_SIZE);
        if (got <= 0) {
            s->at_end = true;
            if (got < 0) s->failed = true;
            return -1;
        }
        s->length = (uint16_t)got;
        s->position = 0;
    }
    uint8_t c = (uint8_t)s->buffer[s->position++];
    if (c == CTRL_Z) {
        s->at_end = true;
        return -1;
    }
    return c;
}

// A byte that next_byte has just handed out goes back: it is still in the buffer.
static void unread_byte(text_stream *s) {
    s->position--;
}

// A CR ends a line: with the LF after it as one LF, alone as itself, so that writing the piece
// back gives the bytes that were read.
int stream_read_piece(char *buffer, int n, text_stream *stream) {
    int count = 0;
    while (count < n - 1) {
        int c = next_byte(stream);
        if (c < 0) break;
        if (c == '\r') {
            int after = next_byte(stream);
            if (after == '\n')
                c = '\n';
            else if (after >= 0)
                unread_byte(stream);
        }
        buffer[count++] = (char)c;
        if (c == '\n' || c == '\r') break;
    }
    if (n > 0) buffer[count] = '\0';
    return count;
}

// Once a write has failed, nothing more goes to DOS: the file then holds a beginning of what was
// written to the stream, never a later block after a missing one.
bool stream_flush(text_stream *s) {
    if (!s->writing || s->length == 0 || s->failed) {
        s->length = 0;
        return !s->failed;
    }
    if (handle_write(s->handle, s->buffer, s->length) != s->length && !s->goes_on_after_a_failure)
        s->failed = true;
    s->length = 0;
    return !s->failed;
}

static void put_byte(text_stream *s, char c) {
    if (s->length == STREAM_BUFFER_SIZE) stream_flush(s);
    s->buffer[s->length++] = c;
}

void stream_write_bytes(text_stream *s, const char *data, uint16_t count) {
    for (uint16_t i = 0; i < count && !s->failed; i++) {
        if (data[i] == '\n') put_byte(s, '\r');
        put_byte(s, data[i]);
    }
}

int stream_write(const char *data, uint16_t count, text_stream *stream) {
    stream_write_bytes(stream, data, count);
    return stream->failed ? -1 : 0;
}

int stream_puts(const char *text, text_stream *stream) {
    return stream_write(text, (uint16_t)str_length(text), stream);
}

bool stream_failed(const text_stream *stream) {
    return stream->failed;
}

int stream_close(text_stream *stream) {
    bool ok = stream_flush(stream);
    if (handle_close(stream->handle) != 0) ok = false;
    stream->in_use = false;
    return ok ? 0 : -1;
}
