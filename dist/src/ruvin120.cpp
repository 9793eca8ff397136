// The companion program of the sample distribution: one line on standard output, status 0.
#include "platform/machine.h"

static const char LINE[] = "Ruv companion program 120\r\n";

extern "C" void program_entry() {
    machine_write(1, LINE, sizeof LINE - 1);
    machine_exit(0);
}
