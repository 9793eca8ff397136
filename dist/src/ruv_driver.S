// The sample distribution's disk driver: a DOS character device driver that DOS loads from
// CONFIG.SYS (DEVICE=C:\RUV\QZ5M120A.SYS). One source, built once for each driver file of the
// sample with these definitions (cmake/dos.cmake, add_dos_driver):
//   DRIVER_FILE      the file's name, "QZ5M120A.SYS"
//   DRIVER_FAMILY    the DOS family it is for, "MS-DOS"
//   DRIVER_CAPACITY  the disk capacity in MB, "120"
//   DRIVER_SIZE      the file's size in bytes (the linker script fills the file up to it)
// INIT prints one line naming the file and its capacity and keeps only the header and the two
// routines resident; every other command is answered "done". The rest of the file is a tail
// of numbered blocks that DOS loads with the file and gives back after INIT, so that the sample
// files have the sizes the installer's copy must handle (more than its 30720-byte buffer,
// exactly that buffer, a small file) and bytes that show a misplaced piece.
	.code16
	.arch	i8086

	// The request header that DOS hands to the strategy routine (ES:BX).
	.set	REQUEST_COMMAND, 2
	.set	REQUEST_STATUS, 3
	.set	INIT_BREAK, 0x0E	// INIT: the first byte after the resident part (offset, segment)
	.set	STATUS_DONE, 0x0100

	.section .driver_header, "awx"
	// The device header, at offset 0 of the file.
	.word	0xFFFF, 0xFFFF		// the next driver: none (DOS links its own chain here)
	.word	0x8000			// attributes: a character device
	.word	strategy
	.word	interrupt
	.ascii	"RUV$    "		// the device name: no file name that the installer writes

request:
	.word	0, 0

// DOS calls the strategy routine with the request in ES:BX, then the interrupt routine.
strategy:
	mov	%bx, %cs:request
	mov	%es, %cs:request+2
	lret

interrupt:
	push	%bx
	push	%ds
	lds	%cs:request, %bx
	movw	$STATUS_DONE, REQUEST_STATUS(%bx)
	cmpb	$0, REQUEST_COMMAND(%bx)
	jne	1f
	call	init
1:	pop	%ds
	pop	%bx
	lret
resident_end:

// INIT (command 0), with DS:BX the request: the break address, then the line. During INIT
// DOS allows the console functions of INT 21h, 09h among them.
init:
	push	%ax
	push	%dx
	movw	$resident_end, INIT_BREAK(%bx)
	mov	%cs, INIT_BREAK+2(%bx)
	push	%ds
	push	%cs
	pop	%ds
	mov	$init_line, %dx
	mov	$0x09, %ah		// write the string up to '$'
	int	$0x21
	pop	%ds
	pop	%dx
	pop	%ax
	ret

init_line:
	.ascii	DRIVER_FILE, ": Quarvellinstrand Ruv disk driver, ", DRIVER_FAMILY, " family, "
	.ascii	DRIVER_CAPACITY, " MB\r\n$"

	// The tail: 64-byte blocks "<file> sample data, block NNNNN" and a line end, filled with
	// dots; the linker script fills the last bytes up to DRIVER_SIZE and checks that the code
	// and the blocks fit.
	.section .driver_tail, "a"
	.set	block, 0
	.rept	(DRIVER_SIZE - 512) / 64
0:	.ascii	DRIVER_FILE, " sample data, block "
	.byte	'0' + block / 10000 % 10, '0' + block / 1000 % 10, '0' + block / 100 % 10
	.byte	'0' + block / 10 % 10, '0' + block % 10
	.fill	62 - (. - 0b), 1, '.'
	.ascii	"\r\n"
	.set	block, block + 1
	.endr

	.section .note.GNU-stack, "", @progbits
