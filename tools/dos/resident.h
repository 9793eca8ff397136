// What the small resident programs (DOSVER, WPROTECT, FAILWRIT, BOOTSHOT, INT13LOG) do alike as
// they install themselves, as gas macros: take an interrupt vector over through DOS, keeping the
// old one to chain to, and end keeping their memory up to the label resident_end.

// The vector of interrupt NUMBER into the far pointer OLD, then HANDLER (in this segment) in
// its place: INT 21h 35h and 25h.
.macro TAKE_VECTOR number, old, handler
	mov	$(0x3500 + \number), %ax	// ES:BX = the vector as it is
	int	$0x21
	mov	%bx, \old
	mov	%es, \old+2
	mov	$(0x2500 + \number), %ax
	mov	$\handler, %dx
	int	$0x21
.endm

// Terminate and stay resident (INT 21h 31h), status 0, keeping the paragraphs from the PSP to
// resident_end.
.macro STAY_RESIDENT
	mov	$resident_end+15, %dx
	mov	$4, %cl
	shr	%cl, %dx
	mov	$0x3100, %ax
	int	$0x21
.endm
