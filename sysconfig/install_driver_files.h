#pragma once

// Makes c:\ruv and copies the driver file and its companion program into it.
void install_driver_files();
