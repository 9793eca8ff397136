#include "identify_os.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"

static dos_regs version_regs;

namespace {
struct version_row {
    uint8_t first_major, last_major;
    int16_t minor;
    char family, letter;
    const char *system_line;
};
} // namespace

static const version_row VERSION_ROWS[] = {
#define DOS_ROW(first, last, minor, family, letter, line, label, shown_major, shown_minor)         \
    {first, last, minor, family, letter, line},
#include "dos_rows.def"
};

static bool row_takes(const version_row &row, uint8_t major, uint8_t minor) {
    return major >= row.first_major && major <= row.last_major &&
           (row.minor == DOS_ANY_MINOR || row.minor == minor);
}

void identify_os() {
    version_regs.h.ah = 0x30;
    dos_intdos(&version_regs, &version_regs);
    uint8_t major = version_regs.h.al;
    uint8_t minor = version_regs.h.ah;

    log_line(TEXT_OS_LABEL);
    for (const version_row &row : VERSION_ROWS) {
        if (!row_takes(row, major, minor)) continue;
        if (row.system_line) log_line(row.system_line, (int16_t)major, (int16_t)minor);
        driver_name[OS_FAMILY_POS] = row.family;
        driver_name[OS_LETTER_POS] = row.letter;
        return;
    }
}
