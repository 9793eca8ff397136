#include "install_main.h"
#include "message_log.h"
#include "texts.h"
#include "logo/show_logo.h"
#include "platform/graphics.h"
#include "sysconfig/install_driver_files.h"
#include "sysconfig/leftovers.h"
#include "sysconfig/update_config_sys.h"
#include "target/find_driver.h"
#include "target/identify_os.h"

int16_t install_main() {
    if (register_graphics_driver(&egavga_driver) >= 0) show_logo();
    log_line(TEXT_TITLE);
    log_line(TEXT_UNDERLINE);
    identify_os();
    find_driver();
    settle_leftovers();
    update_config_sys();
    install_driver_files();
    log_line(TEXT_COMPLETED);
    show_messages();
    // A completed run ends with status 0, so that IF ERRORLEVEL 1 in a batch file means failure.
    return 0;
}
