#pragma once

// Makes c:\config.sys load SHARE and the driver of device_line: rewrites it in two passes
// through c:\~tmp.sys, or creates it when there is none.
void update_config_sys();
