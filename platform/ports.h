// Byte-wide I/O port access: in/out instructions on DOS, the modelled adapter on the PC model.
#pragma once
#include <stdint.h>

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
