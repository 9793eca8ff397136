// The result of a DOS call as the machine calls give it: -1 when DOS returned with carry set
// (AX, the error code, is kept for machine_error) or when the call met a critical error, else AX.
#pragma once
#include <stdint.h>

int dos_result(bool carry, uint16_t ax);
