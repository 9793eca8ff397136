#pragma once
#include "drive_c_entry.h"

// Settles what an earlier run, cut short, left on drive C under the installer's own names, before
// this run creates, empties or extends any file: the file that holds the configuration stays,
// every other one goes. Ends the run, with drive C as it was, when c:\ruv is not a folder of its
// own or a file of those names is one that DOS refuses to replace.
void settle_leftovers();

// c:\config.sys as settle_leftovers found it.
extern entry_kind config_entry;
