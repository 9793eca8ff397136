#include "find_driver.h"
#include "installer/message_log.h"
#include "installer/run_state.h"
#include "installer/texts.h"
#include "platform/dos.h"
#include "platform/graphics.h"

static find_block driver_entry;

// A "?" at the end of the pattern also matches a missing character, so shorter names such as
// QZ5M12.SYS are found too; their positions 4..7 would hold the dot and the extension.
static bool has_eight_character_base(const char *name) {
    return name[DRIVER_BASE_LENGTH] == '.';
}

static bool find_fitting_driver() {
    int found = find_first(driver_name, 0, &driver_entry);
    while (found == 0 && !has_eight_character_base(driver_entry.name))
        found = find_next(&driver_entry);
    return found == 0;
}

void find_driver() {
    if (!find_fitting_driver()) {
        // Leave graphics mode first, so the line stays on the screen after a logo.
        close_graph();
        out_printf(TEXT_NOT_FOUND, driver_name);
        show_messages();
        end_process(1);
    }
    for (int i = CAPACITY_POS; i <= DRIVER_LAST_TAKEN_POS; i++) {
        char c = driver_entry.name[i];
        driver_name[i] = c;
        companion_name[i - CAPACITY_POS + COMPANION_CAPACITY_POS] = c;
        capacity_text[i - CAPACITY_POS] = c;
    }
    // The capacity is positions 4 to 6 only: position 7 goes into the driver's name alone.
    capacity_text[CAPACITY_LENGTH] = '\0';
    companion_name[COMPANION_CAPACITY_POS + CAPACITY_LENGTH] = '.';

    log_line(TEXT_CAPACITY_LABEL);
    log_line(TEXT_CAPACITY, capacity_text);

    str_append(device_line, NAME_SIZE, driver_name);
    str_append(device_line, NAME_SIZE, "\n");
}
