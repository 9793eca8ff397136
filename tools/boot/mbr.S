// The master boot record of drive C: the BIOS loads it to 0000:7C00 with DL the drive (80h).
// It moves itself to 0000:0600, loads the first sector of the active partition (the entry whose
// status is 80h, found by its CHS fields) to 0000:7C00 and jumps there with DL the drive and
// DS:SI the partition entry, as DOS's own partitioning program leaves it. Bytes 446-509 are the
// partition table, which tools/system-disk writes; this code stays below them.
	.code16
	.arch	i8086
	.set	LOADED_AT, 0x7C00
	.set	PARTITION_TABLE, 0x0600 + 446
	.set	SIGNATURE, 0x7C00 + 510

	.section .boot, "awx"
	.globl	boot_start
boot_start:
	cli
	xor	%ax, %ax
	mov	%ax, %ss
	mov	$LOADED_AT, %sp
	mov	%ax, %ds
	mov	%ax, %es
	sti
	cld
	mov	$LOADED_AT, %si
	mov	$0x0600, %di
	mov	$256, %cx
	rep movsw
	ljmp	$0, $moved		// the code is linked at 0600h

moved:
	mov	$PARTITION_TABLE, %si
	mov	$4, %cx
1:	cmpb	$0x80, (%si)
	je	active
	add	$16, %si
	loop	1b
	mov	$no_active, %si
	jmp	stop

active:
	mov	$3, %di			// tries; a floppy-era BIOS may need a reset between them
2:	mov	1(%si), %dh		// head
	mov	2(%si), %cx		// sector (bits 0-5) and cylinder (bits 6-7 and CH)
	mov	$LOADED_AT, %bx
	mov	$0x0201, %ax		// read one sector
	int	$0x13
	jnc	3f
	xor	%ah, %ah		// reset the disk system
	int	$0x13
	dec	%di
	jnz	2b
	mov	$read_error, %si
	jmp	stop
3:	cmpw	$0xAA55, SIGNATURE
	jne	no_system
	ljmp	$0, $LOADED_AT

no_system:
	mov	$not_bootable, %si
// Shows the text at SI through the video BIOS and stops.
stop:
	lodsb
	test	%al, %al
	jz	4f
	mov	$0x0E, %ah
	mov	$7, %bx
	int	$0x10
	jmp	stop
4:	hlt
	jmp	4b

no_active:
	.asciz	"No active partition on drive C.\r\n"
read_error:
	.asciz	"The boot sector of drive C cannot be read.\r\n"
not_bootable:
	.asciz	"The active partition of drive C has no boot sector.\r\n"
boot_code_end:
	.globl	boot_code_end, boot_code_limit
	.set	boot_code_limit, 446	// the partition table follows

	.section .note.GNU-stack, "", @progbits
