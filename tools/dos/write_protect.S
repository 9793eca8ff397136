// WPROTECT.COM: stays resident and makes the first hard disk (BIOS drive 80h, DOS drive C)
// write-protected. Every INT 13h call that would write to it (write sectors, the LBA extended
// write, write long, the format functions) returns as a write-protected disk returns: AH=03h,
// no sector transferred, carry set; DOS then raises its write-protect critical error (INT 24h).
// Reads and every other drive go to the BIOS unchanged. QEMU cannot make an IDE disk read-only,
// so tools/dos-run loads this before the program under test (--write-protect).
#include "resident.h"

	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	jmp	install

old_int13:
	.word	0, 0

int13:
	cmp	$0x80, %dl
	jne	chain
	cmp	$0x03, %ah		// write sectors
	je	refuse
	cmp	$0x43, %ah		// extended write (disk address packet)
	je	refuse
	cmp	$0x0B, %ah		// write long
	je	refuse
	cmp	$0x05, %ah		// 05h, 06h, 07h: format track, format bad track, format drive
	jb	chain
	cmp	$0x07, %ah
	jbe	refuse
chain:
	ljmp	*%cs:old_int13

refuse:
	push	%bp
	mov	%sp, %bp
	orw	$1, 6(%bp)		// the carry in the FLAGS that INT pushed (stack: BP, IP, CS, FLAGS)
	push	%ds
	push	%ax
	mov	$0x40, %ax		// BIOS data area: 40:41h holds the status of the last disk call
	mov	%ax, %ds
	movb	$0x03, 0x41
	pop	%ax
	pop	%ds
	pop	%bp
	mov	$0x0300, %ax		// AH=03h write-protected, AL=0 sectors transferred
	iret
resident_end:

install:
	TAKE_VECTOR 0x13, old_int13, int13
	STAY_RESIDENT

	.section .note.GNU-stack, "", @progbits
