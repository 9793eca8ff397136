// WPROTECT.COM: stays resident and makes the first hard disk (BIOS drive 80h, DOS drive C)
// write-protected. Every INT 13h call that would write to it (write sectors, the LBA extended
// write, write long, the format functions) returns as a write-protected disk returns: AH=03h,
// no sector transferred, carry set; DOS then raises its write-protect critical error (INT 24h).
// Reads and every other drive go to the BIOS unchanged. QEMU cannot make an IDE disk read-only,
// so tools/dos-run loads this before the program under test (--write-protect).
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
	mov	$0x3513, %ax		// ES:BX = the BIOS's INT 13h
	int	$0x21
	mov	%bx, old_int13
	mov	%es, old_int13+2
	mov	$0x2513, %ax
	mov	$int13, %dx
	int	$0x21
	mov	$resident_end+15, %dx	// paragraphs to keep, from the PSP on
	mov	$4, %cl
	shr	%cl, %dx
	mov	$0x3100, %ax		// terminate and stay resident, status 0
	int	$0x21

	.section .note.GNU-stack, "", @progbits
