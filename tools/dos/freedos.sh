# The FreeDOS kernel for tools/dos-run: the boot floppy, how it is set up, how disks are made
# for it. Sourced by the runner; every name begins with kernel_.
#
# FreeDOS (kernel 2040, FreeCOM) reads FDCONFIG.SYS before CONFIG.SYS, so drive C's CONFIG.SYS is
# only data; VERSION= there sets what INT 21h function 30h reports (without it, 7.10). It reads
# disks made with mkfs.fat's defaults.
kernel_title="FreeDOS"
kernel_floppy_variable=RUV_FREEDOS_FLOPPY
kernel_floppy_name=freedos-boot-1440.img
# Its folder beside the project, in the source tree.
kernel_floppy_beside_project=../shared/freedos
# The floppy's own start-up files and its README give way to the runner's.
kernel_floppy_leaves=(CONFIG.SYS AUTOEXEC.BAT README.TXT)
kernel_config_file=FDCONFIG.SYS
# No CHKDSK on this floppy.
kernel_chkdsk=""
kernel_own_version=7.10

# kernel_config VERSION: the lines of the configuration file.
kernel_config() {
    echo "VERSION=$1"
    echo "SWITCHES=/N"
    echo "FILES=20"
    echo "BUFFERS=20"
    echo "SHELL=A:\\COMMAND.COM /E:512 /P"
}

# kernel_version_program VERSION: the resident program (and its argument) that AUTOEXEC.BAT loads
# to make DOS report VERSION, or nothing: the configuration file sets it.
kernel_version_program() {
    :
}

# kernel_format IMAGE FIRST_SECTOR SECTORS LABEL: a FAT16 volume of 2 KB clusters in the
# partition.
kernel_format() {
    mkfs.fat -F 16 -s 4 -S 512 -g 16/63 -h "$2" --offset "$2" -M 0xF8 -n "$4" "$1" $(($3 / 2)) >/dev/null
}
