// The installer's own texts, written once: what it logs and prints, and the lines it writes into
// CONFIG.SYS. The installer, ruvdist check (which reads the installer's output) and the tests
// take them from here. They are string literals so that an error line can be joined from its
// parts at compile time; \n is the line end, which DOS gets as CR LF. The system lines that follow
// TEXT_OS_LABEL are rows of target/dos_rows.def.
#pragma once

// ---- Standard output, in the order of a run ----

#define TEXT_TITLE "Quarvellinstrand - Driver Installation Program\n"
#define TEXT_UNDERLINE "==============================================\n"
#define TEXT_OS_LABEL "\n\tOperating System: "
#define TEXT_NOT_FOUND "Can't find the driver: %s !\n" // %s: the search pattern
#define TEXT_CAPACITY_LABEL "\t    Ruv Capacity: "
#define TEXT_CAPACITY "%s MB\n" // %s: the three capacity characters
#define TEXT_MAKING_DIRECTORY "Making directory ...\n"
#define TEXT_COPYING "Copying files ...\n"
#define TEXT_COMPLETED "\nRuv Installation Completed !\n"

// ---- Error lines: TEXT_ERROR, the message, the line end ----

#define TEXT_ERROR "*** ERROR: "
#define ERROR_LINE(message) TEXT_ERROR message "\n"

#define TEXT_OPEN_OUTFILE_ON_C "Can't open outfile on drive C:"
#define TEXT_READ_INFILE_ON_C "Can't read infile on drive C:"
#define TEXT_WRITE_OUTFILE_ON_C "Can't write outfile on drive C:"
#define TEXT_OPEN_INFILE "Can't open infile %s"   // %s: the source's bare name
#define TEXT_OPEN_OUTFILE "Can't open outfile %s" // %s: the destination path
#define TEXT_READ_INFILE "Can't read infile %s"
#define TEXT_WRITE_OUTFILE "Can't write outfile %s"
// A folder that a power cut left half made: %s names it. The whole line stays within 79
// characters.
#define TEXT_DAMAGED "%s is damaged: run CHKDSK /F on drive C, then install again"

// ---- CONFIG.SYS ----

#define TEXT_FILES_LINE "files=40\n"
#define TEXT_BUFFERS_LINE "buffers=20\n"
#define TEXT_SHARE_LINE "install=c:\\dos\\share.exe\n"
#define TEXT_DEVICE_START "device=c:\\ruv\\" // followed by the driver's name and the line end
