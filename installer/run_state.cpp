#include "run_state.h"
#include "installer/texts.h"

int16_t graph_driver = 9;
int16_t graph_mode = 2;
char driver_name[NAME_SIZE] = DRIVER_TEMPLATE;
char device_line[NAME_SIZE] = TEXT_DEVICE_START;
char companion_name[NAME_SIZE] = COMPANION_TEMPLATE;
char dest_path[DEST_PATH_SIZE];
uint8_t io_buffer[IO_BUFFER_SIZE];
