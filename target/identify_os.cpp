/*
 * Turns the DOS version from INT 21h into the family code in driver_name, the pattern find_driver
 * searches with.
 */
#include "identify_os.h"
#include "dos_rows.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static dos_regs version_regs;

void identify_os() {
    version_regs.h.ah = 0x30;
    dos_intdos(&version_regs, &version_regs);
    uint8_t major = version_regs.h.al;
    uint8_t minor = version_regs.h.ah;

    log_line(TEXT_OS_LABEL);
    // The first matching row wins, so order matters where rows overlap; without a match
    // driver_name stays unchanged.
    for (const dos_version_row &row : DOS_ROWS) {
        if (!dos_row_takes(row, major, minor)) continue;
        if (row.system_line) log_line(row.system_line, (int16_t)major, (int16_t)minor);
        driver_name[OS_FAMILY_POS] = row.family;
        driver_name[OS_LETTER_POS] = row.letter;
        return;
    }
}
