// INSTPIX.COM: the installer with the per-pixel logo step in place of show_logo, so that the
// whole installation can be timed both ways.
#include "logo/show_logo.h"
#include "per_pixel_logo.h"

void show_logo() {
    show_logo_per_pixel();
}
