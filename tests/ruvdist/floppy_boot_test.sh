#!/usr/bin/env bash
# A PC started from a floppy that ruvdist floppy wrote: QEMU boots it, the screen in text mode
# says that this is the Ruv installation disk and no system disk, and after the floppy is taken
# out and a key pressed, the PC boots from the next drive, a hard disk whose boot sector ends
# QEMU through its isa-debug-exit device with a status of its own.
#
#   floppy_boot_test.sh BUILD KILOBYTES
#
# The screen is read from video memory (B800:0000) through QEMU's monitor (pmemsave); the
# floppy is ejected and the key sent there too.
set -euo pipefail
build=${1:?usage: floppy_boot_test.sh BUILD KILOBYTES}
kilobytes=${2:?usage: floppy_boot_test.sh BUILD KILOBYTES}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v qemu-system-i386 >/dev/null || fail "qemu-system-i386 is not installed"

work=$(mktemp -d)
qemu_pid=""
cleanup() {
    [ -z "$qemu_pid" ] || kill "$qemu_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$build/ruvdist" floppy "$build/dist" "$work/a.img" --size "$kilobytes" >/dev/null ||
    fail "ruvdist floppy did not write the image"

# The next boot device: mov al,21h / out 0F4h,al / hlt; QEMU then exits with 2*21h+1 = 67.
truncate -s 1M "$work/hd.img"
printf '\xb0\x21\xe6\xf4\xf4' | dd of="$work/hd.img" conv=notrunc status=none
printf '\x55\xaa' | dd of="$work/hd.img" bs=1 seek=510 conv=notrunc status=none
next_drive_status=67

mkfifo "$work/monitor"
timeout --kill-after=5 120 qemu-system-i386 -nodefaults -vga std -display none -no-reboot \
    -net none -serial none -parallel none -monitor stdio \
    -drive "file=$work/a.img,if=floppy,index=0,format=raw" \
    -drive "file=$work/hd.img,if=ide,index=0,format=raw" -boot order=ac \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
    <"$work/monitor" >"$work/qemu.log" 2>&1 &
qemu_pid=$!
exec 3>"$work/monitor"
monitor() {
    printf '%s\n' "$*" >&3
}

# The screen's 25 rows of 80 characters, trailing blanks dropped.
screen_text() {
    od -An -v -tu1 -w2 "$1" | awk '{ printf "%c", ($1 >= 32 && $1 < 127) ? $1 : 32 }' |
        fold -w 80 | sed 's/ *$//'
}

expected="This is the Ruv installation disk, not a system disk.
Remove it from the drive and press a key."
shown=""
for ((i = 0; i < 600; i++)); do
    kill -0 "$qemu_pid" 2>/dev/null || fail "QEMU ended before the message showed: $(cat "$work/qemu.log")"
    monitor "pmemsave 0xb8000 4000 \"$work/screen-$i.bin\""
    w=0
    while [ ! -s "$work/screen-$i.bin" ] && [ $w -lt 50 ]; do
        sleep 0.02
        w=$((w + 1))
    done
    sleep 0.02 # the file is written in one piece; give it the time to be complete
    if [ -s "$work/screen-$i.bin" ]; then
        shown=$(screen_text "$work/screen-$i.bin")
        [ "$(printf '%s\n' "$shown" | head -2)" = "$expected" ] && break
    fi
    sleep 0.05
done
[ "$(printf '%s\n' "$shown" | head -2)" = "$expected" ] ||
    fail "the screen never showed the message; it shows:
$shown"
[ -z "$(printf '%s\n' "$shown" | tail -n +3 | tr -d '\n')" ] ||
    fail "the screen shows more than the message:
$shown"

# Still waiting for the key: the PC has not gone on by itself.
kill -0 "$qemu_pid" 2>/dev/null || fail "QEMU ended without a key"
monitor "eject -f floppy0"
monitor "sendkey ret"
status=0
wait "$qemu_pid" || status=$?
qemu_pid=""
[ "$status" = "$next_drive_status" ] ||
    fail "after the key the PC did not boot the hard disk (QEMU status $status, not $next_drive_status): $(cat "$work/qemu.log")"
echo "PASS: the ${kilobytes} KB floppy shows its message and hands over to the next drive"
