#pragma once

// Finds the driver file of the chosen family in the current directory and derives driver_name,
// companion_name, the capacity text and device_line from its name. Ends the process with
// status 1 when there is none.
void find_driver();
