# The MS-DOS 4.00 kernel for tools/dos-run: the boot floppy, how it is set up, how disks are made
# for it. Sourced by the runner; every name begins with kernel_.
#
# MS-DOS 4.00 reads CONFIG.SYS from the boot drive and has no way of its own to report another
# version (no SETVER, no VERSION=): DOSVER.COM, resident, answers INT 21h function 30h instead.
# Its IO.SYS trusts a disk's BPB only when the boot record's OEM name begins with MSDOS (or IBM
# or OS2) and assumes one reserved sector; on a disk made with mkfs.fat's defaults (4 reserved
# sectors, OEM name "mkfs.fat") it sees no files or other clusters, without a word. So every
# disk is made as its own FORMAT makes them.
kernel_title="MS-DOS 4.00"
kernel_floppy_variable=RUV_MSDOS_FLOPPY
kernel_floppy_name=msdos4-boot-1440.img
# Its folder beside the project, in the source tree.
kernel_floppy_beside_project=../shared/msdos
kernel_floppy_leaves=()
kernel_config_file=CONFIG.SYS
# Its own consistency check of a disk; with lost clusters it asks Y/N before it goes on.
kernel_chkdsk='A:\CHKDSK.COM'
kernel_own_version=4.0

kernel_config() {
    echo "FILES=20"
    echo "BUFFERS=20"
    echo "SHELL=A:\\COMMAND.COM A:\\ /E:512 /P"
}

kernel_version_program() {
    [ "$1" = "$kernel_own_version" ] || echo "DOSVER.COM $1"
}

# One reserved sector, no alignment of the data area, and FORMAT's OEM name.
kernel_format() {
    mkfs.fat -F 16 -R 1 -a -s 4 -S 512 -g 16/63 -h "$2" --offset "$2" -M 0xF8 -n "$4" "$1" \
        $(($3 / 2)) >/dev/null
    printf 'MSDOS4.0' | dd of="$1" bs=1 seek=$(($2 * 512 + 3)) conv=notrunc status=none
}
