# The DOS programs, built with the toolchain of cmake/dos_toolchain.cmake.
# add_dos_driver(NAME OUTPUT file FAMILY text CAPACITY text SIZE bytes): a sample driver file,
# ${CMAKE_BINARY_DIR}/file, from dist/src/ruv_driver.S: a DOS device driver (the header at offset
# 0, dist/src/driver.ld) built for that file name, family and capacity, SIZE bytes long.
set(DRIVER_SOURCE ${CMAKE_SOURCE_DIR}/dist/src/ruv_driver.S)
set(DRIVER_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/dist/src/driver.ld)
function(add_dos_driver NAME)
    cmake_parse_arguments(PARSE_ARGV 1 DRV "" "OUTPUT;FAMILY;CAPACITY;SIZE" "")
    add_dos_objects(${NAME}_objects SOURCES ${DRIVER_SOURCE}
        DEFINITIONS DRIVER_FILE="${DRV_OUTPUT}" DRIVER_FAMILY="${DRV_FAMILY}"
                    DRIVER_CAPACITY="${DRV_CAPACITY}" DRIVER_SIZE=${DRV_SIZE})
    set(image ${CMAKE_BINARY_DIR}/${DRV_OUTPUT})
    add_custom_command(OUTPUT ${image}
        COMMAND ld -m elf_i386 -T ${DRIVER_LINKER_SCRIPT} --defsym DRIVER_SIZE=${DRV_SIZE}
                -o ${image} $<TARGET_OBJECTS:${NAME}_objects>
        DEPENDS ${NAME}_objects $<TARGET_OBJECTS:${NAME}_objects> ${DRIVER_LINKER_SCRIPT}
        COMMAND_EXPAND_LISTS VERBATIM)
    add_custom_target(${NAME} ALL DEPENDS ${image})
endfunction()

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
# The sample distribution's drivers: one for each family, 120 MB, of three sizes (more than the
# installer's 30720-byte buffer, exactly that, and a small one).
add_dos_driver(qz5m120a_sys OUTPUT QZ5M120A.SYS FAMILY "MS-DOS" CAPACITY 120 SIZE 40000)
add_dos_driver(qz6d120a_sys OUTPUT QZ6D120A.SYS FAMILY "DR DOS" CAPACITY 120 SIZE 30720)
add_dos_driver(qz2o120a_sys OUTPUT QZ2O120A.SYS FAMILY "OS/2" CAPACITY 120 SIZE 2400)
# A test tool: runs INSTALL.COM with less memory than it needs.
add_dos_com(lowmem_com OUTPUT LOWMEM.COM
    SOURCES tests/dos/low_memory_exec.cpp platform/dos/crt0.S platform/dos/dos_result.cpp
            platform/dos/dos_files.cpp platform/dos/dos_exec.cpp)
# A test tool: a fixed series of DOS calls on drive C with their results, as the PC model's
# dos-calls-sim makes them (tests/platform).
add_dos_com(doscalls_com OUTPUT DOSCALLS.COM
    SOURCES tests/platform/dos_calls_probe.cpp platform/dos/crt0.S platform/dos/dos_result.cpp
            platform/dos/dos_files.cpp platform/dos/dos_find.cpp platform/dos/runtime.cpp)
# tools/dos-run's programs on the boot floppy (tools/dos): drive C write-protected, the Nth write
# to a file stopped half-way (--fail-write), the DOS version reported (--dos-version on MS-DOS
# 4.00), the text screen saved (--screen), and the end of the emulator.
add_dos_com(wprotect_com OUTPUT WPROTECT.COM SOURCES tools/dos/write_protect.S)
add_dos_com(failwrit_com OUTPUT FAILWRIT.COM SOURCES tools/dos/fail_write.S)
add_dos_com(dosver_com OUTPUT DOSVER.COM SOURCES tools/dos/set_version.S)
add_dos_com(scrsave_com OUTPUT SCRSAVE.COM SOURCES tools/dos/save_screen.S)
add_dos_com(qemuexit_com OUTPUT QEMUEXIT.COM SOURCES tools/dos/exit_qemu.S)
# The benchmark's logger of the disk requests and the DOS calls that name a file
# (tools/bench-floppy, dos-run --record-int13).
add_dos_com(int13log_com OUTPUT INT13LOG.COM SOURCES tools/dos/int13_log.S)
set(DOS_RUN_PROGRAMS wprotect_com failwrit_com dosver_com scrsave_com qemuexit_com int13log_com)
# The boot of drive C in the boot tests (tools/system-disk, tools/boot-drive-c): the master boot
# record, the FAT16 boot sector that loads the FreeDOS kernel, the probe that sends the screen
# out at the first wait for a key, and the stand-in for SHARE.EXE on FreeDOS.
set(BOOT_SECTOR_SCRIPT ${CMAKE_SOURCE_DIR}/tools/boot/sector.ld)
add_dos_binary(mbr_bin OUTPUT MBR.BIN LINKER_SCRIPT ${BOOT_SECTOR_SCRIPT}
    LINK_OPTIONS --defsym BOOT_ORIGIN=0x600 SOURCES tools/boot/mbr.S)
add_dos_binary(fdboot_bin OUTPUT FDBOOT.BIN LINKER_SCRIPT ${BOOT_SECTOR_SCRIPT}
    LINK_OPTIONS --defsym BOOT_ORIGIN=0x7C00 SOURCES tools/boot/fat16_boot.S)
add_dos_com(bootshot_com OUTPUT BOOTSHOT.COM SOURCES tools/boot/boot_probe.S)
add_dos_com(fdshare_com OUTPUT FDSHARE.COM SOURCES tools/boot/share_standin.S)
# A test tool: the DOS calls of a script, each with its result, a mark among drive C's sector
# writes before each (tests/platform/fat_calls_probe.cpp; fat-calls-sim on the PC model).
add_dos_com(fatcalls_com OUTPUT FATCALLS.COM
    SOURCES tests/platform/fat_calls_probe.cpp tests/platform/fat_calls_mark_dos.cpp
            platform/dos/crt0.S platform/dos/dos_result.cpp platform/dos/dos_files.cpp
            platform/dos/dos_find.cpp platform/dos/runtime.cpp)
