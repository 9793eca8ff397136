/*
 * Each call runs one inb or outb, the port number in DX.
 */
#include "platform/ports.h"

uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(port));
    return value;
}

void port_out(uint16_t port, uint8_t value) {
    asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port));
}
