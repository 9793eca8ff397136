// What a DOS program needs to run another one: its own memory block, EXEC, the child's exit
// status, and its own PSP. Used by the test and benchmark tools; the installer runs nothing.
#pragma once
#include <stdint.h>

uint8_t psp_byte(uint16_t offset);              // a byte of the program's PSP (DS:offset)
bool dos_resize_own_block(uint16_t paragraphs); // 4Ah: the rest is left to a child
uint16_t dos_exec(const char *program);         // 4B00h, empty command tail: 0 or DOS's error
uint8_t dos_child_status();                     // 4Dh: the status the child ended with
