// Entry of a COM program. DOS loads the image at offset 100h with CS=DS=ES=SS and SP near the
// top of the segment. The code up to the processor test runs on an 8086 too, so that an older
// machine gets a message instead of hanging on a 32-bit instruction.
#undef i386	// the preprocessor's own macro would replace the .arch name

	.code16
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	.arch	i8086
	cld
	// FLAGS bits 12-15 always read back set on an 8086/80186 and always clear on an 80286
	// in real mode; an 80386 lets a program change bits 12-14.
	pushf				// the flags as DOS gave them, restored after the test
	pushf
	pop	%ax
	and	$0x0FFF, %ax
	push	%ax
	popf
	pushf
	pop	%ax
	and	$0xF000, %ax
	cmp	$0xF000, %ax
	je	no_386
	or	$0xF000, %ax
	push	%ax
	popf
	pushf
	pop	%ax
	test	$0xF000, %ax
	jz	no_386
	popf

	// PSP word 2: the first paragraph after the memory DOS gave the program. The image, .bss
	// and the stack need the whole 64 KB segment.
	mov	2, %ax
	mov	%cs, %bx
	sub	%bx, %ax
	cmp	$0x1000, %ax
	jb	no_memory

	.arch	i386
	movzwl	%sp, %esp
	andl	$-4, %esp

	mov	$__bss_start, %di
	mov	$__bss_end, %cx
	sub	%di, %cx
	xor	%al, %al
	rep stosb

	mov	$0xA000, %ax		// video memory; compiled code never uses FS
	mov	%ax, %fs

	mov	$0x30, %ah		// DOS version: "fail" exists only from DOS 3.0 on
	int	$0x21
	mov	%al, dos_major

	mov	$0x2524, %ax		// DOS puts both vectors back from the PSP at exit
	mov	$critical_error, %dx
	int	$0x21
	mov	$0x2523, %ax
	mov	$ctrl_break, %dx
	int	$0x21

	calll	program_entry		// never returns

	.arch	i8086
no_386:
	mov	$msg_no_386, %dx
	jmp	fail
no_memory:
	mov	$msg_no_memory, %dx
fail:
	mov	$0x09, %ah
	int	$0x21
	mov	$0x4C01, %ax
	int	$0x21

	// INT 24h: fail the DOS call when DOS allows it (AH bit 3, DOS 3.0 on), else ignore the
	// error; DOS 2.x has no "fail", and ignoring is its only way on without an abort. An
	// ignored call returns as if it had worked, so the error is also noted (DI low byte: the
	// device error code) for the call's wrapper, which then reports the call as failed.
critical_error:
	movb	$1, %cs:critical_error_seen
	mov	%di, %cs:critical_error_code
	mov	$0, %al
	cmpb	$3, %cs:dos_major
	jb	1f
	test	$0x08, %ah
	jz	1f
	mov	$3, %al
1:	iret

	// INT 23h: Ctrl-Break and Ctrl-C are ignored; DOS goes on with the interrupted call.
ctrl_break:
	iret

dos_major:
	.byte	0
	.globl	critical_error_seen, critical_error_code
critical_error_seen:
	.byte	0
critical_error_code:
	.word	0
msg_no_386:
	.ascii	"This program needs an 80386 or later processor.\r\n$"
msg_no_memory:
	.ascii	"Not enough memory.\r\n$"

	.section .note.GNU-stack, "", @progbits
