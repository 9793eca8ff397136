/* The boot sector's code as flat bytes for 0000:7C3E, where the jump over the BIOS parameter
   block of a floppy's boot sector lands (the sector at 7C00h, the code at its offset 3Eh). */
OUTPUT_FORMAT(binary)
ENTRY(boot_start)
SECTIONS {
    . = 0x7C3E;
    .text : { *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*) }
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}
/* It and the sector's signature at 1FEh share the 512 bytes. */
ASSERT(. <= 0x7C00 + 0x1FE, "the boot code and its message must end before the signature")
