// The TrueType font of all text, built into the binary from the file that CMake names in
// GLYPHGRID_FONT_FILE, so nothing is read at run time.
#ifndef GLYPHGRID_FONT_FILE
#error "GLYPHGRID_FONT_FILE must name the font file"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl glyphgridFontStart\n"
    ".hidden glyphgridFontStart\n"
    "glyphgridFontStart:\n"
    ".incbin \"" GLYPHGRID_FONT_FILE "\"\n"
    ".globl glyphgridFontEnd\n"
    ".hidden glyphgridFontEnd\n"
    "glyphgridFontEnd:\n"
    ".byte 0\n"
    ".popsection\n");
