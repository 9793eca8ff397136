/* A COM image: loaded at offset 100h of its segment, the startup code first. */
OUTPUT_FORMAT(binary)
ENTRY(com_start)
SECTIONS {
    . = 0x100;
    .text : { KEEP(*(.com_entry)) *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*) }
    .init_array : { *(.init_array* .ctors*) }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}
ASSERT(SIZEOF(.init_array) == 0, "static constructors would never run: the startup has no loop for them")
ASSERT(__bss_end <= 0xF000, "image and .bss leave less than 4 KB for the stack")
