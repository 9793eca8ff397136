// The stream table behind platform/dos.h's text streams; standard output is its first entry.
#pragma once
#include "platform/dos.h"

enum : uint16_t { STREAM_BUFFER_SIZE = 512 };
enum : uint8_t { STREAM_STDOUT = 0, STREAM_FIRST_FILE = 1, STREAM_COUNT = 5 };

struct text_stream {
    int handle;
    bool in_use, writing, at_end, failed;
    bool console; // written out at once, not in blocks
    // A block that DOS fails to write is lost, and what follows is written all the same
    // (standard output); a file's stream writes nothing after a failed write.
    bool goes_on_after_a_failure;
    uint16_t position, length; // reading: next byte and bytes held; writing: bytes pending
    char buffer[STREAM_BUFFER_SIZE];
};

extern text_stream stream_table[STREAM_COUNT];

// Appends bytes (LF as CR LF) to a writing stream, flushing full buffers.
void stream_write_bytes(text_stream *stream, const char *data, uint16_t count);
// Writes out what is pending; false when a write of this stream has failed.
bool stream_flush(text_stream *stream);
