// Video memory access for the graphics kernel: FS holds segment A000h from the startup on.
#pragma once
#include <stdint.h>

// One pixel in write mode 2, with the graphics controller's index already on the bit mask: the
// mask goes to 3CFh, a read of the byte loads the four latches (so the pixels outside the mask
// keep their colour), and the write puts the colour into the masked bits of every plane.
// The offset is given to the instruction zero-extended in a 32-bit register, as compiled code
// addresses memory with 32-bit registers.
static inline void vga_plot(uint16_t offset, uint8_t mask, uint8_t colour) {
    uint32_t address = offset;
    asm volatile("outb %%al, %%dx\n\t"
                 "movb %%fs:(%[address]), %%al\n\t"
                 "movb %[colour], %%fs:(%[address])"
                 : "+a"(mask)
                 : "d"((uint16_t)0x3CF), [address] "r"(address), [colour] "q"(colour)
                 : "memory");
}

// Copies `count` bytes to video memory at `offset`, four at a time. A string move writes to
// ES:EDI, and no segment override applies to its destination: ES takes A000h from FS for the
// move and the program's own segment, from DS, right after it.
static inline void vga_write_bytes(uint16_t offset, const uint8_t *bytes, uint16_t count) {
    uint32_t address = offset, dwords = count >> 2, rest = count & 3;
    asm volatile("movw %%fs, %%ax\n\t"
                 "movw %%ax, %%es\n\t"
                 "rep movsl (%%esi), %%es:(%%edi)\n\t"
                 "movl %%edx, %%ecx\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "movw %%ds, %%ax\n\t"
                 "movw %%ax, %%es"
                 : "+D"(address), "+S"(bytes), "+c"(dwords)
                 : "d"(rest)
                 : "eax", "memory");
}

// Called just before the video mode is set back: nothing in the program that is shipped.
void vga_before_mode_reset();
