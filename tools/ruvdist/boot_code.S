// The code of the boot sector of the floppies that ruvdist writes, with its message. The BIOS
// loads the sector to 0000:7C00 and jumps there; the sector's first bytes jump over the BIOS
// parameter block to this code at offset 3Eh (boot_code.ld places it at 7C3Eh). It tells the
// user that this is no system disk, waits for a key and hands over to the next boot device.
    .code16
    .section .text
    .globl boot_start
boot_start:
    cli
    xorw %ax, %ax
    movw %ax, %ss
    movw $0x7C00, %sp               // the stack below the sector
    movw %ax, %ds
    sti
    cld
    movw $0x0003, %ax               // text mode 3, which clears the screen
    int $0x10
    movw $message, %si
next:
    lodsb
    testb %al, %al
    jz key
    movb $0x0E, %ah                 // teletype output of AL
    movw $0x0007, %bx               // page 0, light grey
    int $0x10
    jmp next
key:
    xorb %ah, %ah                   // wait for a key
    int $0x16
    int $0x19                       // the BIOS boots from the next drive that holds a system
    jmp key                         // should it come back

message:
    .ascii "This is the Ruv installation disk, not a system disk.\r\n"
    .ascii "Remove it from the drive and press a key.\r\n"
    .byte 0
