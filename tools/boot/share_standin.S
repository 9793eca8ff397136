// The stand-in for C:\DOS\SHARE.EXE on the FreeDOS drive C of the boot tests (the FreeDOS boot
// floppy has no SHARE): a COM image under that name, run by the INSTALL= line that the installer
// writes. It prints one line, which shows that DOS found and ran it, and ends. It stays no
// resident: a program that FreeDOS 2040 runs from INSTALL= and that hooks INT 2Fh brings the
// shell down afterwards (the kernel moves the handler that the hook would chain to).
	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	mov	$line, %dx
	mov	$0x09, %ah
	int	$0x21
	mov	$0x4C00, %ax
	int	$0x21

line:
	.ascii	"SHARE stand-in of the boot tests: run from CONFIG.SYS\r\n$"

	.section .note.GNU-stack, "", @progbits
