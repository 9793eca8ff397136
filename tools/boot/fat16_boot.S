// The boot sector of a FAT16 drive C for the FreeDOS kernel: the partition's first sector, which
// the master boot record loads to 0000:7C00 with DL the drive. It loads KERNEL.SYS from the root
// directory, whole, to 0060:0000 and jumps there with BL (and DL) the drive and SS:BP the boot
// sector with its parameter block: the FreeDOS kernel's boot protocol. As the kernel reaches up
// past 7C00h, the sector first moves itself to 1000:7C00; the FAT and root directory sectors go
// through buffers behind it. Sectors are read by CHS from the parameter block's geometry and
// hidden sectors, as the BIOS of any PC reads them.
//
// Bytes 3-61 are the volume's own (OEM name and parameter block): tools/system-disk lays bytes
// 0-2 and 62-511 of this sector over the boot sector that mkfs.fat wrote.
#undef i386	// the preprocessor's own macro would replace the .arch name
	.code16
	.arch	i386			// 80186 forms (shifts by a count, push of a constant); 16-bit code
	.set	LOADED_AT, 0x7C00
	.set	MOVED_SEGMENT, 0x1000
	.set	FAT_BUFFER, 0x7E00	// one FAT sector
	.set	DIR_BUFFER, 0x8000	// one root directory sector
	.set	KERNEL_SEGMENT, 0x0060

	.section .boot, "awx"
	.globl	boot_start
boot_start:
	jmp	start
	nop
oem_name:	.skip 8
sector_size:	.word 0
cluster_sectors: .byte 0
reserved_sectors: .word 0
fat_count:	.byte 0
root_entries:	.word 0
sectors16:	.word 0
media:		.byte 0
fat_sectors:	.word 0
track_sectors:	.word 0
heads:		.word 0
hidden_sectors:	.long 0
		.skip 62 - (. - boot_start)

start:
	cli
	xor	%ax, %ax
	mov	%ax, %ds
	mov	%ax, %ss
	mov	$LOADED_AT, %sp
	cld
	push	$MOVED_SEGMENT
	pop	%es
	mov	%sp, %si
	mov	%sp, %di
	mov	$256, %cx
	rep movsw
	ljmp	$MOVED_SEGMENT, $moved

moved:
	push	%cs
	pop	%ds
	push	%cs
	pop	%ss			// SP stays 7C00h: the stack runs down below this sector
	sti
	mov	%sp, %bp		// SS:BP: this sector, for the kernel
	mov	%dl, drive

	// The root directory: hidden + reserved + FATs x FAT sectors; the data area after it.
	mov	fat_count, %al
	cbw
	mulw	fat_sectors
	add	reserved_sectors, %ax
	adc	$0, %dx
	add	hidden_sectors, %ax
	adc	hidden_sectors+2, %dx
	mov	root_entries, %cx
	add	$15, %cx
	shr	$4, %cx			// 16 entries a sector
	mov	%ax, data_lba
	mov	%dx, data_lba+2
	add	%cx, data_lba
	adcw	$0, data_lba+2

	// Search the root directory for KERNEL.SYS, one sector at a time.
next_dir_sector:
	test	%cx, %cx
	jz	no_kernel
	push	%ds
	pop	%es
	mov	$DIR_BUFFER, %bx
	call	read_sector
	mov	%bx, %di
1:	cmpb	$0, (%di)		// no entries follow
	je	no_kernel
	pusha
	mov	$kernel_name, %si
	mov	$11, %cx
	repe cmpsb
	popa
	je	found
	add	$32, %di
	cmp	$DIR_BUFFER + 512, %di
	jb	1b
	add	$1, %ax
	adc	$0, %dx
	loop	next_dir_sector

found:
	mov	26(%di), %si		// the first cluster
	movw	$KERNEL_SEGMENT, load_segment
next_cluster:
	cmp	$2, %si
	jb	bad_chain
	cmp	$0xFFF8, %si		// the end of the chain
	jae	start_kernel
	// The cluster's first sector: data area + (cluster - 2) x sectors per cluster.
	lea	-2(%si), %ax
	movzbw	cluster_sectors, %cx
	mul	%cx
	add	data_lba, %ax
	adc	data_lba+2, %dx
2:	mov	load_segment, %es
	xor	%bx, %bx
	call	read_sector
	addw	$512 / 16, load_segment
	add	$1, %ax
	adc	$0, %dx
	loop	2b
	// The next cluster: entry SI of the FAT, 256 entries a sector.
	mov	%si, %ax
	shr	$8, %ax
	add	reserved_sectors, %ax
	cwd				// AX < 8000h: DX = 0
	add	hidden_sectors, %ax
	adc	hidden_sectors+2, %dx
	push	%ds
	pop	%es
	mov	$FAT_BUFFER, %bx
	call	read_sector
	and	$0xFF, %si
	shl	$1, %si
	mov	FAT_BUFFER(%si), %si
	jmp	next_cluster

start_kernel:
	mov	drive, %bl
	mov	%bl, %dl
	ljmp	$KERNEL_SEGMENT, $0

no_kernel:
	mov	$no_kernel_text, %si
	jmp	stop
bad_chain:
	mov	$bad_chain_text, %si
	jmp	stop
read_failed:
	mov	$read_error_text, %si
// Shows the text at SI, up to its zero byte, through the video BIOS and stops.
stop:
	lodsb
	test	%al, %al
	jz	3f
	mov	$0x0E, %ah
	mov	$7, %bx
	int	$0x10
	jmp	stop
3:	hlt
	jmp	3b

// Reads the sector DX:AX (from the start of the disk) to ES:BX; keeps every register.
read_sector:
	pusha
	// DX:AX / sectors per track: the remainder + 1 is the sector; the quotient / heads gives the
	// head (remainder) and the cylinder.
	xchg	%ax, %cx
	xchg	%ax, %dx
	xor	%dx, %dx
	divw	track_sectors
	xchg	%ax, %cx
	divw	track_sectors
	inc	%dx
	mov	%dx, %cx		// CL: the sector (bits 0-5)
	xor	%dx, %dx
	divw	heads			// AX the cylinder, DX the head
	mov	%dl, %dh
	mov	%al, %ch		// the cylinder's bits 0-7, and 8-9 into CL's bits 6-7
	shl	$6, %ah
	or	%ah, %cl
	mov	drive, %dl
	mov	$0x0201, %ax		// read one sector
	int	$0x13
	jc	read_failed
	popa
	ret

kernel_name:
	.ascii	"KERNEL  SYS"
no_kernel_text:
	.asciz	"No KERNEL.SYS\r\n"
bad_chain_text:
	.asciz	"Bad FAT chain\r\n"
read_error_text:
	.asciz	"Disk read error\r\n"
boot_code_end:
	.globl	boot_code_end, boot_code_limit
	.set	boot_code_limit, 500

	// Working storage, in the bytes behind the code in the moved copy.
	.set	drive, boot_start + 500
	.set	load_segment, boot_start + 502
	.set	data_lba, boot_start + 504

	.section .note.GNU-stack, "", @progbits
