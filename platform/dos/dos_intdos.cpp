/*
 * Loads six registers from a block, issues INT 21h and stores the returned registers and flags.
 */
#include "dos_result.h"
#include "platform/dos.h"
#include "platform/machine.h"

void machine_intdos(const dos_regs *in, dos_regs *out) {
    uint16_t ax = in->x.ax, bx = in->x.bx, cx = in->x.cx, dx = in->x.dx;
    uint16_t si = in->x.si, di = in->x.di, flags;
    // Carry is cleared first: functions that never fail leave it as it was.
    asm volatile("clc\n\t"
                 "int $0x21\n\t"
                 "pushfw\n\t"
                 "popw %w[flags]"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), [flags] "=rm"(flags)
                 :
                 : "memory");
    // Bit 0 of the saved flags is the carry.
    bool carry = flags & 1;
    dos_result(carry, ax);
    // Every input was read before the call, so out may be the same block as in.
    out->x.ax = ax;
    out->x.bx = bx;
    out->x.cx = cx;
    out->x.dx = dx;
    out->x.si = si;
    out->x.di = di;
    out->x.cflag = carry;
    out->x.flags = flags;
}
