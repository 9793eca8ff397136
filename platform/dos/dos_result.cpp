#include "dos_result.h"
#include "platform/machine.h"

static uint16_t last_error;

int dos_result(bool carry, uint16_t ax) {
    if (!carry) return ax;
    last_error = ax;
    return -1;
}

uint16_t machine_error() {
    return last_error;
}
