# Drive C's names and hard disks for tools/dos-run and tools/system-disk, sourced by both after
# the kernel's file (tools/dos/KERNEL.sh, whose kernel_format lays out the volume).

# to_dos_path PATH: dos_target becomes PATH (relative to a folder or a drive, with / or \) as an
# upper-case mtools path ::/A/B; status 1 when a part is no DOS name. No subshell: drive C may
# hold hundreds of files.
to_dos_path() {
    local path=${1//\\//} part
    path=${path#/}
    dos_target=::
    [ -n "$path" ] || { dos_target=::/; return 0; }
    IFS=/ read -r -a parts <<<"$path"
    for part in "${parts[@]}"; do
        dos_name "$part" || return 1
        dos_target+="/${part^^}"
    done
}

# A disk of CYLINDERS x 16 heads x 63 sectors, one primary FAT16 partition (type 04h) from
# sector 63 to its end, 2 KB clusters (4 sectors), formatted as the kernel wants it. QEMU's BIOS
# takes the geometry from the partition table, so the CHS fields agree with it.
partition_start=63
partition_offset=$((partition_start * 512))
# make_disk IMAGE CYLINDERS LABEL [STATUS]: STATUS is the partition's status byte, 00 (the
# default) or 80 (active, the one a master boot record starts).
make_disk() {
    local image=$1 cylinders=$2 label=$3 status=${4:-00}
    local sectors=$((cylinders * 16 * 63)) end_cylinder=$((cylinders - 1))
    local count=$((sectors - partition_start))
    truncate -s $((sectors * 512)) "$image"
    # Partition entry: status, first CHS (head 1, sector 1, cylinder 0), type, last CHS
    # (head 15, sector 63 and the cylinder's high bits, cylinder low byte), first LBA, count.
    printf "\\x$status\\x01\\x01\\x00\\x04\\x0f\\x$(printf %02x $((63 | (end_cylinder >> 8 << 6))))\\x$(printf %02x $((end_cylinder & 255)))" |
        dd of="$image" bs=1 seek=446 conv=notrunc status=none
    printf "\\x$(printf %02x $((partition_start & 255)))\\x00\\x00\\x00" |
        dd of="$image" bs=1 seek=454 conv=notrunc status=none
    printf "\\x$(printf %02x $((count & 255)))\\x$(printf %02x $((count >> 8 & 255)))\\x$(printf %02x $((count >> 16 & 255)))\\x00" |
        dd of="$image" bs=1 seek=458 conv=notrunc status=none
    printf '\x55\xaa' | dd of="$image" bs=1 seek=510 conv=notrunc status=none
    kernel_format "$image" $partition_start $count "$label"
}
