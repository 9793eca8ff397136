// The installation run: the fixed order of the steps.
#pragma once
#include <stdint.h>

// Runs the whole installation once; gives the exit status of a completed run (0). Every failure
// ends the process inside the failing step, with status 1.
int16_t install_main();
