// The static state of one run: set when the program is loaded, changed in place by the steps,
// never reset. install_main therefore runs once per process.
#pragma once
#include <stdint.h>

#include "target/driver_names.h"

enum : uint16_t {
    NAME_SIZE = 180,
    DEST_PATH_SIZE = 100,
    IO_BUFFER_SIZE = 30720,
};

extern int16_t graph_driver;           // 9, VGA
extern int16_t graph_mode;             // 2, 640x480 with 16 colours
extern char driver_name[NAME_SIZE];    // "qzxx????.sys", completed by identify_os and find_driver
extern char device_line[NAME_SIZE];    // "device=c:\ruv\", completed by find_driver
extern char companion_name[NAME_SIZE]; // "ruvin???.com", completed by find_driver
// Destination path of the file being copied; its first four characters hold the capacity text
// for the capacity line before that.
extern char dest_path[DEST_PATH_SIZE];
#define capacity_text dest_path
extern uint8_t io_buffer[IO_BUFFER_SIZE]; // logo chunks, then the contents of each copied file
