/* A DOS device driver file: the device header at offset 0, then the code, then the tail up to
   DRIVER_SIZE bytes (given with --defsym), the last bytes filled with blanks. */
OUTPUT_FORMAT(binary)
SECTIONS {
    . = 0;
    .text : { KEEP(*(.driver_header)) *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*) }
    .tail : { KEEP(*(.driver_tail)) . = DRIVER_SIZE - SIZEOF(.text); } =0x20202020
    /DISCARD/ : { *(.bss .bss.*) *(.eh_frame*) *(.comment) *(.note*) }
}
ASSERT(SIZEOF(.text) <= 512, "the driver's code and its line take more than the 512 bytes kept for them")
ASSERT(ADDR(.tail) + SIZEOF(.tail) == DRIVER_SIZE, "the driver file is not DRIVER_SIZE bytes")
