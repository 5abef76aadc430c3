// The TrueType font of all text, built into the binary so that nothing is read at run time.
#ifndef GLYPHGRID_FONT_FILE
#error "GLYPHGRID_FONT_FILE must name the font file"
#endif

// NOTE: WebAssembly's assembler has no .pushsection and takes a data section's flags only as
// "" with an empty type, which ELF assemblers reject. This file holds nothing but the font, so
// the section it switches to is never left for other code.
// NOTE: On ARM the GNU assembler reads '@' as the start of a comment, so the ELF section and
// symbol types are written with '%', which the assemblers of every ELF target take (x86, ARM,
// AArch64); WebAssembly's takes a symbol's type only after '@'.
#ifdef __wasm__
#define GLYPHGRID_FONT_SECTION ".section .rodata.glyphgridFont,\"\",@\n"
#define GLYPHGRID_OBJECT_TYPE "@object"
#else
#define GLYPHGRID_FONT_SECTION ".section .rodata.glyphgridFont,\"a\",%progbits\n"
#define GLYPHGRID_OBJECT_TYPE "%object"
#endif

asm(GLYPHGRID_FONT_SECTION
    ".p2align 4\n"
    ".globl glyphgridFontStart\n"
    ".hidden glyphgridFontStart\n"
    ".type glyphgridFontStart," GLYPHGRID_OBJECT_TYPE "\n"
    "glyphgridFontStart:\n"
    ".incbin \"" GLYPHGRID_FONT_FILE "\"\n"
    ".size glyphgridFontStart, . - glyphgridFontStart\n"
    ".globl glyphgridFontEnd\n"
    ".hidden glyphgridFontEnd\n"
    ".type glyphgridFontEnd," GLYPHGRID_OBJECT_TYPE "\n"
    "glyphgridFontEnd:\n"
    ".byte 0\n"
    ".size glyphgridFontEnd, 1\n");
