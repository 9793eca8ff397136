# The DOS programs, built with the toolchain of cmake/dos_toolchain.cmake.
set(DOS_BACKEND_SOURCES
    platform/dos/crt0.S
    platform/dos/dos_result.cpp
    platform/dos/dos_intdos.cpp
    platform/dos/dos_find.cpp
    platform/dos/dos_files.cpp
    platform/dos/video_bios.cpp
    platform/dos/ports.cpp
    platform/dos/screen_dump.cpp
    platform/dos/runtime.cpp)

# The installer comes first among the known programs: it is the one the PC model runs.
add_dos_com(install_com OUTPUT INSTALL.COM KNOWN "the installer"
    SOURCES ${STEP_SOURCES} ${PLATFORM_COMMON_SOURCES} ${DOS_BACKEND_SOURCES})
# The test build: the screen is saved to C:\SCREEN.DMP before graphics mode is left.
add_dos_com(instdump_com OUTPUT INSTDUMP.COM
    KNOWN "the test build INSTDUMP.COM, which leaves C:\\\\SCREEN.DMP on drive C"
    SOURCES ${STEP_SOURCES} ${PLATFORM_COMMON_SOURCES} ${DOS_BACKEND_SOURCES}
    DEFINITIONS SCREEN_DUMP)
# The companion program of the sample distribution.
add_dos_com(ruvin120_com OUTPUT RUVIN120.COM
    SOURCES dist/src/ruvin120.cpp platform/dos/crt0.S platform/dos/dos_result.cpp
            platform/dos/dos_files.cpp)
# A test tool: runs INSTALL.COM with less memory than it needs.
add_dos_com(lowmem_com OUTPUT LOWMEM.COM
    SOURCES tests/dos/low_memory_exec.cpp platform/dos/crt0.S platform/dos/dos_result.cpp
            platform/dos/dos_files.cpp platform/dos/dos_exec.cpp)
# A test tool: a fixed series of DOS calls on drive C with their results, as the PC model's
# dos-calls-sim makes them (tests/platform).
add_dos_com(doscalls_com OUTPUT DOSCALLS.COM
    SOURCES tests/platform/dos_calls_probe.cpp platform/dos/crt0.S platform/dos/dos_result.cpp
            platform/dos/dos_files.cpp platform/dos/dos_find.cpp platform/dos/runtime.cpp)
# tools/freedos-run's write-protect TSR for drive C under FreeDOS.
add_dos_com(fdwprot_com OUTPUT FDWPROT.COM SOURCES tools/freedos/write_protect.S)
# tools/freedos-run's TSR that makes the Nth write to a file stop half-way (--fail-write).
add_dos_com(fdfailw_com OUTPUT FDFAILW.COM SOURCES tools/freedos/fail_write.S)
