// The paths of drive C that the installer writes: CONFIG.SYS, the installer's own names beside it,
// and c:\ruv with the names its copies pass through. The installer and the tests take them from
// here.
#pragma once

#define CONFIG_PATH "c:\\config.sys"
#define TEMP_PATH "c:\\~tmp.sys"          // the first pass's result; it stays
#define NEW_CONFIG_PATH "c:\\~cfgnew.sys" // the rewritten file while it is written
#define OLD_CONFIG_PATH "c:\\~cfgold.sys" // the old file while the new one takes its name
#define WRITING_PATH "c:\\~cfgtmp.sys"    // a new file while it is written

#define DEST_DIR "c:\\ruv"
#define DEST_PREFIX DEST_DIR "\\"
// A copy c:\ruv\NAME.EXT is written as NAME.NEW; the older copy makes way as NAME.OLD.
#define COPY_EXTENSION "new"
#define OLDER_COPY_EXTENSION "old"
