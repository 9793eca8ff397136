/* A boot sector: 512 bytes linked at BOOT_ORIGIN (given with --defsym), the code from offset 0,
   the signature 55h AAh at offset 510. Bytes that the code leaves free are zero. The code ends
   at boot_code_end, at most boot_code_limit bytes from the start (both given by the source). */
OUTPUT_FORMAT(binary)
ENTRY(boot_start)
SECTIONS {
    . = BOOT_ORIGIN;
    .text : { KEEP(*(.boot)) *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*)
              . = 510; SHORT(0xAA55) } =0
    /DISCARD/ : { *(.bss .bss.*) *(.eh_frame*) *(.comment) *(.note*) }
}
ASSERT(SIZEOF(.text) == 512, "a boot sector is 512 bytes")
ASSERT(boot_code_end - BOOT_ORIGIN <= boot_code_limit, "the code runs past the bytes it may take")
