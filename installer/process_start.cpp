// Called by the backend's startup once the machine is ready: the process ends with the status
// that install_main gives.
#include "install_main.h"
#include "platform/dos.h"

extern "C" void program_entry() {
    end_process(install_main());
}
