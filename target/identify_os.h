#pragma once

// Asks DOS for its version, logs the operating-system line and writes the driver family code
// (positions 2 and 3 of driver_name).
void identify_os();
