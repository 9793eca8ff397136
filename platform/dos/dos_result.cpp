#include "dos_result.h"
#include "platform/dos.h"
#include "platform/machine.h"

// Set by the startup's INT 24h handler while a DOS call meets a critical error (a write-protected
// or failing disk); the call has failed even when DOS, told to ignore the error, says it worked.
extern "C" volatile uint8_t critical_error_seen;
extern "C" volatile uint16_t critical_error_code;

static uint16_t last_error;

int dos_result(bool carry, uint16_t ax) {
    if (critical_error_seen) {
        critical_error_seen = 0;
        // DOS's error codes from 13h on follow the device error codes from 0 (write-protected).
        last_error = (uint16_t)(DOS_ERR_WRITE_PROTECT + (critical_error_code & 0xFF));
        return -1;
    }
    if (!carry) return ax;
    last_error = ax;
    return -1;
}

uint16_t machine_error() {
    return last_error;
}
