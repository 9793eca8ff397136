#include "identify_os.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "platform/dos.h"

static dos_regs version_regs;

static void set_os_code(char family, char letter) {
    driver_name[OS_FAMILY_POS] = family;
    driver_name[OS_LETTER_POS] = letter;
}

void identify_os() {
    version_regs.h.ah = 0x30;
    dos_intdos(&version_regs, &version_regs);
    int16_t major = version_regs.h.al;
    int16_t minor = version_regs.h.ah;

    log_line("\n\tOperating System: ");
    if (major == 4 || major == 5) {
        log_line("MS-DOS ver.%d.%d\n", major, minor);
        set_os_code('5', 'm');
    } else if (major == 3 && minor == 31) {
        log_line("DR DOS\n");
        set_os_code('6', 'd');
    } else if (major == 3) {
        log_line("MS-DOS ver.%d.%d\n", major, minor);
        set_os_code('5', 'm');
    } else if (major == 2) {
        log_line("OS/2 ver.%d.%d\n", major, minor);
        set_os_code('2', 'o');
    }
    // Any other major: no system line, and the code stays "xx" so that no driver is found.
}
