// QEMUEXIT.COM: ends the emulator. tools/dos-run's AUTOEXEC.BAT runs it last; QEMU's
// isa-debug-exit device (port F4h) ends QEMU with status 2V+1 for a byte V written to it, so the
// 0 written here makes status 1, the one the runner takes as "the batch file ran to its end".
// Should the device be missing, the program returns to the shell.
	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	mov	$0, %al
	out	%al, $0xF4
	int	$0x20

	.section .note.GNU-stack, "", @progbits
