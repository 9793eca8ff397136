// SCRSAVE.COM FILE: writes the text screen as it stands, the 80x25 character cells of video
// memory at B800:0000 (a character byte and an attribute byte each, 4000 bytes), into FILE.
// tools/dos-run's --screen runs it after the program has ended, before anything else reaches
// the screen. Exit status 0 when the file was written whole, 1 otherwise.
	.code16
	.arch	i8086
	.section .com_entry, "awx"
	.globl	com_start
com_start:
	// The command tail (PSP 80h: its length, then the text from 81h) holds the file name after
	// blanks; it ends at the CR, which becomes the name's terminating zero.
	mov	$0x81, %si
skip:
	cmpb	$' ', (%si)
	jne	name
	inc	%si
	jmp	skip
name:
	mov	%si, %dx
end:
	cmpb	$0x0D, (%si)
	je	terminate
	cmpb	$' ', (%si)
	je	terminate
	inc	%si
	jmp	end
terminate:
	movb	$0, (%si)
	mov	$0x3C00, %ax		// create, no attributes; DS:DX the name
	xor	%cx, %cx
	int	$0x21
	jc	failed
	mov	%ax, %bx
	mov	$4000, %cx
	xor	%dx, %dx
	push	%ds
	mov	$0xB800, %ax
	mov	%ax, %ds		// DS:DX = B800:0000, the first character cell
	mov	$0x40, %ah		// write
	int	$0x21
	pop	%ds
	jc	failed
	cmp	$4000, %ax
	jne	failed
	mov	$0x3E, %ah		// close
	int	$0x21
	jc	failed
	mov	$0x4C00, %ax
	int	$0x21
failed:
	mov	$0x4C01, %ax
	int	$0x21

	.section .note.GNU-stack, "", @progbits
