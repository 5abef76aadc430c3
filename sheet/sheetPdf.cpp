// Draws a puzzle sheet as a PDF: the puzzle with its word list, then the answer key.
#include "sheetPdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstring>
#include <vector>

#include "grid/occurrences.h"
#include "utf8.h"

// The font's bytes, built into the program (platform/core/font.cpp).
extern "C" const unsigned char glyphgridFontStart[];
extern "C" const unsigned char glyphgridFontEnd[];

namespace {

// Sizes and distances in points.
constexpr double MARGIN = 42.0;
constexpr double TITLE_SIZE = 20.0;            // the largest; a long title is set smaller
constexpr double MIN_TITLE_SIZE = 12.0;        // the smallest; a longer title is cut with "..."
constexpr double INFO_SIZE = 11.0;
constexpr double MIN_INFO_SIZE = 7.0;         // a longer detail line is cut with "..."
constexpr double HEADING_SIZE = 12.0;
constexpr double MAX_SQUARE_SIZE = 24.0;
// A small grid's squares grow past MAX_SQUARE_SIZE until the grid is this wide, so that a
// grid of 8 x 8 for young children prints in large letters.
constexpr double SMALL_GRID_WIDTH = 360.0;
constexpr double LETTER_SHARE = 0.62;         // a letter's size, as a share of its square
constexpr double CAP_HEIGHT = 0.729;          // the font's capital height, as a share of its size
constexpr double MAX_WORD_SIZE = 18.0;        // the list's largest size, for a few words
constexpr double MIN_WORD_SIZE = 8.0;         // its smallest on page 1
constexpr double WORD_SIZE_STEP = 0.5;
constexpr double CONTINUED_WORD_SIZE = 10.0;  // when the list goes on over further pages
constexpr double LINE_SPACING = 1.35;         // a list line's height, as a share of its size
constexpr double COLUMN_GAP = 16.0;
constexpr double NAME_LINE_HEIGHT = 26.0;     // the name and date line, below the header
constexpr double RULE_WIDTH = 0.6;            // the lines to write the name and date on
constexpr double OUTLINE_WIDTH = 1.1;
constexpr double OUTLINE_HALF_WIDTH = 0.40;   // of a square
constexpr double FILL_GREY = 0.72;            // letters of the key that belong to no word
// The key's outlines: a dark blue, which a black and white printer prints as a dark grey.
constexpr double OUTLINE_RED = 0.0;
constexpr double OUTLINE_GREEN = 0.32;
constexpr double OUTLINE_BLUE = 0.67;

// ---- Text --------------------------------------------------------------------------------

// Whether a page shows `codePoint`: a character (not NOT_UTF8), no control character, and a
// glyph in `face`.
bool isShown(FT_Face face, char32_t codePoint) {
    return codePoint != NOT_UTF8 && codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0) &&
           FT_Get_Char_Index(face, static_cast<FT_ULong>(codePoint)) != 0;
}

// `bytes` as displayText gives it, with every character that has no glyph in `face` as '?'.
std::string drawableText(FT_Face face, std::string_view bytes) {
    std::string text;
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(bytes, &codePoint);
        text.append(isShown(face, codePoint) ? bytes.substr(0, length) : std::string_view("?"));
        bytes.remove_prefix(length);
    }
    return text;
}

// ---- Page layout -------------------------------------------------------------------------

struct Layout {
    double squareSize;
    double gridLeft;
    double gridTop;
    double listTop;       // the first list line's top, on the puzzle's first page
    double textLeft;
    double textWidth;
    double pageBottom;    // the lowest a list line may reach
};

// Where a page's parts go: the grid below the header (and the name line, when the page has
// one), the list below the grid.
Layout layoutFor(const SheetContent& sheet, int hasNameLine) {
    Layout layout{};
    layout.textLeft = MARGIN;
    layout.textWidth = sheet.paper.width - 2 * MARGIN;
    const double side = std::max(sheet.side, 1u);
    layout.squareSize =
        std::min(std::max(MAX_SQUARE_SIZE, SMALL_GRID_WIDTH / side), layout.textWidth / side);
    layout.gridLeft = (sheet.paper.width - sheet.side * layout.squareSize) / 2;
    layout.gridTop = MARGIN + TITLE_SIZE + 2 * INFO_SIZE * LINE_SPACING + 14 +
                     (hasNameLine != 0 ? NAME_LINE_HEIGHT : 0.0);
    layout.listTop = layout.gridTop + sheet.side * layout.squareSize + 22 + HEADING_SIZE + 6;
    layout.pageBottom = sheet.paper.height - MARGIN;
    return layout;
}

// One column of the word list on a page: its words [first, first + count) and its left edge.
struct Column {
    std::uint32_t first;
    std::uint32_t count;
    double left;
};

// The columns that words from `first` on fill in a box `width` wide with `rows` lines a column,
// in list order, as many as fit side by side. A word wider than the box gives none.
std::vector<Column> flowColumns(const std::vector<double>& widths, std::uint32_t first,
                                std::uint32_t rows, double left, double width) {
    std::vector<Column> columns;
    double x = 0;
    while (first < widths.size() && rows > 0) {
        const std::uint32_t count = std::min<std::uint32_t>(rows, widths.size() - first);
        const double columnWidth =
            *std::max_element(widths.begin() + first, widths.begin() + first + count);
        if (x + columnWidth > width) {
            break;
        }
        columns.push_back(Column{first, count, left + x});
        x += columnWidth + COLUMN_GAP;
        first += count;
    }
    return columns;
}

// The whole list in columns of `rows` lines each (the last may be shorter), spread over the
// box: each column in an equal share of its width when the widest word of every column fits
// its share, else side by side a gap apart. Empty when they are wider than the box.
std::vector<Column> balancedColumns(const std::vector<double>& widths, std::uint32_t rows,
                                    double left, double width) {
    std::vector<Column> columns;
    std::vector<double> columnWidths;
    for (std::uint32_t first = 0; first < widths.size(); first += rows) {
        const std::uint32_t count = std::min<std::uint32_t>(rows, widths.size() - first);
        columns.push_back(Column{first, count, 0});
        columnWidths.push_back(
            *std::max_element(widths.begin() + first, widths.begin() + first + count));
    }
    const double share = columns.empty() ? width : width / columns.size();
    const bool isShared = std::all_of(columnWidths.begin(), columnWidths.end(),
                                      [&](double w) { return w + COLUMN_GAP <= share; });
    double x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (x + columnWidths[i] > width) {
            return {};
        }
        columns[i].left = left + (isShared ? i * share : x);
        x += columnWidths[i] + COLUMN_GAP;
    }
    return columns;
}

std::uint32_t rowsIn(double top, double bottom, double size) {
    const double rows = (bottom - top) / (size * LINE_SPACING);
    return rows > 0 ? static_cast<std::uint32_t>(rows) : 0;
}

std::uint32_t wordsIn(const std::vector<Column>& columns) {
    return columns.empty() ? 0 : columns.back().first + columns.back().count - columns.front().first;
}

// ---- Drawing -----------------------------------------------------------------------------

struct Pen {
    cairo_t* cr;
    FT_Face face;
};

void setSize(const Pen& pen, double size) {
    cairo_set_font_size(pen.cr, size);
}

double textWidth(const Pen& pen, const std::string& text, double size) {
    setSize(pen, size);
    cairo_text_extents_t extents;
    cairo_text_extents(pen.cr, text.c_str(), &extents);
    return extents.x_advance;
}

void drawText(const Pen& pen, const std::string& text, double x, double baseline, double size) {
    setSize(pen, size);
    cairo_move_to(pen.cr, x, baseline);
    cairo_show_text(pen.cr, text.c_str());
}

// `text` (drawable) at the largest size from `largest` down to `smallest` at which it fits
// `width`; at the smallest, cut after as many characters as fit before "...".
void fitText(const Pen& pen, std::string* text, double width, double largest, double smallest,
             double* size) {
    for (*size = largest; *size > smallest; *size -= 0.5) {
        if (textWidth(pen, *text, *size) <= width) {
            return;
        }
    }
    *size = smallest;
    const std::string ellipsis = "\xE2\x80\xA6";
    if (textWidth(pen, *text, *size) <= width) {
        return;
    }
    while (!text->empty() && textWidth(pen, *text + ellipsis, *size) > width) {
        // Drawable text is valid UTF-8: drop the last character's continuation bytes and lead.
        while ((static_cast<unsigned char>(text->back()) & 0xC0) == 0x80) {
            text->pop_back();
        }
        text->pop_back();
    }
    *text += ellipsis;
}

// The puzzle's name with its level and size where they are not the default ("Puzzle 7").
std::string puzzleLineOf(const SheetContent& sheet) {
    PuzzleChoice puzzle;
    puzzle.level = sheet.level;
    puzzle.size = sheet.side;
    return puzzleName(sheet.puzzleNumber, puzzle);
}


// The title and two lines of detail at the top of a page.
void drawHeader(const Pen& pen, const SheetContent& sheet, const std::string& first,
                const std::string& second) {
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    const double width = sheet.paper.width - 2 * MARGIN;
    std::string title = drawableText(pen.face, sheet.title);
    double size = TITLE_SIZE;
    fitText(pen, &title, width, TITLE_SIZE, MIN_TITLE_SIZE, &size);
    double baseline = MARGIN + TITLE_SIZE * CAP_HEIGHT;
    drawText(pen, title, MARGIN, baseline, size);
    // A long play command (a long file name, the level, size and pick) is set smaller to fit.
    const std::string* lines[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        baseline += INFO_SIZE * LINE_SPACING + (i == 0 ? 6 : 0);
        std::string text = drawableText(pen.face, *lines[i]);
        fitText(pen, &text, width, INFO_SIZE, MIN_INFO_SIZE, &size);
        drawText(pen, text, MARGIN, baseline, size);
    }
}

// "Name" and "Date", each followed by a line to write on, between the header and the grid.
void drawNameLine(const Pen& pen, const Layout& layout) {
    const double baseline = layout.gridTop - 14 - 6;
    const double right = MARGIN + layout.textWidth;
    const double dateLeft = MARGIN + layout.textWidth * 0.68;
    const double size = INFO_SIZE + 1;
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    drawText(pen, "Name", MARGIN, baseline, size);
    const double nameRuleLeft = MARGIN + textWidth(pen, "Name", size) + 6;
    drawText(pen, "Date", dateLeft, baseline, size);
    const double dateRuleLeft = dateLeft + textWidth(pen, "Date", size) + 6;
    cairo_set_line_width(pen.cr, RULE_WIDTH);
    cairo_move_to(pen.cr, nameRuleLeft, baseline + 2);
    cairo_line_to(pen.cr, dateLeft - 18, baseline + 2);
    cairo_move_to(pen.cr, dateRuleLeft, baseline + 2);
    cairo_line_to(pen.cr, right, baseline + 2);
    cairo_stroke(pen.cr);
}

// The square's letter as it is drawn, through the list's letter table: a blank or a control
// character, or a code the table lacks, as '?'.
std::string squareLetter(const SheetContent& sheet, std::uint32_t square) {
    const auto code = static_cast<unsigned char>(sheet.grid[square / sheet.side][square % sheet.side]);
    const char32_t character = letterCharacter(sheet.letters, code);
    const bool isShown = character > 0x20 && character != 0xFFFD && isLetterShown(character);
    return isShown ? letterText(sheet.letters, code, sheet.isLowercase) : "?";
}

// Places glyphs 0 to count - 1 (one a character of a line of single-byte characters) each in
// the middle of its square of a row starting at `left`.
void centreInSquares(cairo_t* cr, cairo_glyph_t* glyphs, int count, double left,
                     double squareSize) {
    for (int i = 0; i < count; ++i) {
        cairo_text_extents_t extents;
        cairo_glyph_extents(cr, &glyphs[i], 1, &extents);
        glyphs[i].x = left + (i + 0.5) * squareSize - extents.x_advance / 2;
    }
}

// The grid of page 1: each row one run of text, so that the rows read back in order.
void drawGrid(const Pen& pen, const SheetContent& sheet, const Layout& layout) {
    const double size = layout.squareSize * LETTER_SHARE;
    setSize(pen, size);
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    cairo_scaled_font_t* font = cairo_get_scaled_font(pen.cr);
    for (std::uint32_t row = 0; row < sheet.side; ++row) {
        std::string text;
        for (std::uint32_t column = 0; column < sheet.side; ++column) {
            text += squareLetter(sheet, row * sheet.side + column);
        }
        const double baseline =
            layout.gridTop + (row + 0.5) * layout.squareSize + size * CAP_HEIGHT / 2;
        cairo_glyph_t* glyphs = nullptr;
        int glyphCount = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int clusterCount = 0;
        cairo_text_cluster_flags_t flags{};
        if (cairo_scaled_font_text_to_glyphs(font, layout.gridLeft, baseline, text.c_str(),
                                             static_cast<int>(text.size()), &glyphs, &glyphCount,
                                             &clusters, &clusterCount,
                                             &flags) != CAIRO_STATUS_SUCCESS) {
            continue;  // the surface's status reports it
        }
        centreInSquares(pen.cr, glyphs, glyphCount, layout.gridLeft, layout.squareSize);
        cairo_show_text_glyphs(pen.cr, text.c_str(), static_cast<int>(text.size()), glyphs,
                               glyphCount, clusters, clusterCount, flags);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }
}

void drawGridFrame(const Pen& pen, const SheetContent& sheet, const Layout& layout) {
    const double side = sheet.side * layout.squareSize;
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    cairo_set_line_width(pen.cr, 0.8);
    cairo_rectangle(pen.cr, layout.gridLeft - 3, layout.gridTop - 3, side + 6, side + 6);
    cairo_stroke(pen.cr);
}

void drawColumns(const Pen& pen, const std::vector<std::string>& texts,
                 const std::vector<Column>& columns, double top, double size) {
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    for (const Column& column : columns) {
        for (std::uint32_t i = 0; i < column.count; ++i) {
            const double baseline = top + (i + 1) * size * LINE_SPACING - size * 0.35;
            drawText(pen, texts[column.first + i], column.left, baseline, size);
        }
    }
}

// A rounded box around the squares from the centre of `first` to the centre of `last`.
void outlineOccurrence(const Pen& pen, const SheetContent& sheet, const Layout& layout,
                       const Occurrence& occurrence) {
    const auto centre = [&](std::uint32_t square, double* x, double* y) {
        *x = layout.gridLeft + (square % sheet.side + 0.5) * layout.squareSize;
        *y = layout.gridTop + (square / sheet.side + 0.5) * layout.squareSize;
    };
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    centre(occurrence.first, &x0, &y0);
    centre(occurrence.last, &x1, &y1);
    const double half = OUTLINE_HALF_WIDTH * layout.squareSize;
    const double length = std::hypot(x1 - x0, y1 - y0);
    cairo_save(pen.cr);
    cairo_translate(pen.cr, x0, y0);
    cairo_rotate(pen.cr, std::atan2(y1 - y0, x1 - x0));
    // Ends of radius `half` on a straight middle of `length`.
    cairo_new_path(pen.cr);
    cairo_arc(pen.cr, length, 0, half, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_arc(pen.cr, 0, 0, half, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    cairo_close_path(pen.cr);
    cairo_restore(pen.cr);
    cairo_set_line_width(pen.cr, OUTLINE_WIDTH);
    cairo_set_source_rgb(pen.cr, OUTLINE_RED, OUTLINE_GREEN, OUTLINE_BLUE);
    cairo_stroke(pen.cr);
}

void drawKey(const Pen& pen, const SheetContent& sheet, const Layout& layout) {
    const std::vector<Occurrence> occurrences =
        sheet.keyMode == KEY_PLACED
            ? locatePlacedWords(sheet.grid, sheet.side, sheet.words, sheet.wordCount, sheet.level)
            : locateOccurrences(sheet.grid, sheet.side, sheet.words, sheet.wordCount, sheet.level,
                                LINES_ACCEPTED);
    std::vector<int> isWordSquare(sheet.side * sheet.side, 0);
    for (const Occurrence& occurrence : occurrences) {
        for (const std::uint32_t square : occurrence.squares) {
            isWordSquare[square] = 1;
        }
    }
    const double size = layout.squareSize * LETTER_SHARE;
    for (std::uint32_t square = 0; square < sheet.side * sheet.side; ++square) {
        const std::string text = squareLetter(sheet, square);
        const double grey = isWordSquare[square] != 0 ? 0.0 : FILL_GREY;
        cairo_set_source_rgb(pen.cr, grey, grey, grey);
        const double width = textWidth(pen, text, size);
        drawText(pen, text,
                 layout.gridLeft + (square % sheet.side + 0.5) * layout.squareSize - width / 2,
                 layout.gridTop + (square / sheet.side + 0.5) * layout.squareSize +
                     size * CAP_HEIGHT / 2,
                 size);
    }
    for (const Occurrence& occurrence : occurrences) {
        outlineOccurrence(pen, sheet, layout, occurrence);
    }
}

std::vector<double> widthsAt(const Pen& pen, const std::vector<std::string>& texts,
                             double size) {
    std::vector<double> widths;
    for (const std::string& text : texts) {
        widths.push_back(textWidth(pen, text, size));
    }
    return widths;
}

// Draws words `first` to the end of `texts` from `top` down at the largest size at which they
// fit above the page's bottom in balanced columns (the fewest columns whose lines fit the
// height, if they fit the width). Gives false, drawing nothing, when they fit at no size.
bool drawBalancedList(const Pen& pen, const std::vector<std::string>& texts, std::uint32_t first,
                      double top, const Layout& layout) {
    const std::uint32_t count = static_cast<std::uint32_t>(texts.size()) - first;
    if (count == 0) {
        return true;
    }
    const std::vector<std::string> rest(texts.begin() + first, texts.end());
    for (double size = MAX_WORD_SIZE; size >= MIN_WORD_SIZE; size -= WORD_SIZE_STEP) {
        const std::uint32_t rows = rowsIn(top, layout.pageBottom, size);
        if (rows == 0) {
            continue;
        }
        const std::uint32_t columnCount = (count + rows - 1) / rows;
        const std::uint32_t balancedRows = (count + columnCount - 1) / columnCount;
        const std::vector<Column> columns = balancedColumns(
            widthsAt(pen, rest, size), balancedRows, layout.textLeft, layout.textWidth);
        if (!columns.empty()) {
            drawColumns(pen, rest, columns, top, size);
            return true;
        }
    }
    return false;
}

// The puzzle's pages: the header, the grid and the list, and the list's further pages.
void drawPuzzlePages(const Pen& pen, const SheetContent& sheet) {
    const Layout layout = layoutFor(sheet, sheet.hasNameLine);
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < sheet.wordCount; ++i) {
        texts.push_back(drawableText(
            pen.face, wordText(sheet.letters, sheet.words[i], MAX_WORD_LENGTH, sheet.isLowercase)));
    }
    const std::string numberLine = puzzleLineOf(sheet);
    drawHeader(pen, sheet, numberLine, sheet.hasPlayLine != 0 ? sheet.playCommand : std::string());
    if (sheet.hasNameLine != 0) {
        drawNameLine(pen, layout);
    }
    drawGridFrame(pen, sheet, layout);
    drawGrid(pen, sheet, layout);
    cairo_set_source_rgb(pen.cr, 0, 0, 0);
    drawText(pen, "Words to find", layout.textLeft, layout.listTop - 8, HEADING_SIZE);

    if (drawBalancedList(pen, texts, 0, layout.listTop, layout)) {
        cairo_show_page(pen.cr);
        return;
    }
    // Else page 1 holds what fits at a middle size and the rest goes on over further pages,
    // balanced again where it fits one; every word fits across the page at the smallest size
    // (99 characters of 0.6 em at 8 points).
    double size = CONTINUED_WORD_SIZE;
    const auto widest = [&](double candidate) {
        const std::vector<double> widths = widthsAt(pen, texts, candidate);
        return widths.empty() ? 0.0 : *std::max_element(widths.begin(), widths.end());
    };
    while (size > MIN_WORD_SIZE && widest(size) > layout.textWidth) {
        size -= 1.0;
    }
    const std::vector<double> widths = widthsAt(pen, texts, size);
    std::uint32_t next = 0;
    double top = layout.listTop;
    for (;;) {
        if (next > 0 && drawBalancedList(pen, texts, next, top, layout)) {
            break;
        }
        const std::vector<Column> columns = flowColumns(
            widths, next, rowsIn(top, layout.pageBottom, size), layout.textLeft, layout.textWidth);
        drawColumns(pen, texts, columns, top, size);
        next += wordsIn(columns);
        if (next >= texts.size() || columns.empty()) {
            break;
        }
        cairo_show_page(pen.cr);
        drawHeader(pen, sheet, numberLine, "Words to find, continued");
        top = MARGIN + TITLE_SIZE + 2 * INFO_SIZE * LINE_SPACING + 20;
    }
    cairo_show_page(pen.cr);
}

void drawKeyPage(const Pen& pen, const SheetContent& sheet) {
    const Layout layout = layoutFor(sheet, 0);
    drawHeader(pen, sheet, "Answer key: " + puzzleLineOf(sheet), sheet.playCommand);
    drawGridFrame(pen, sheet, layout);
    drawKey(pen, sheet, layout);
    cairo_show_page(pen.cr);
}

cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const cairo_user_data_key_t FACE_KEY{};

}  // namespace

std::string displayText(std::string_view bytes) {
    std::string text;
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(bytes, &codePoint);
        text.append(codePoint == NOT_UTF8 ? std::string_view("?") : bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return text;
}

int renderSheetPdf(const std::vector<SheetContent>& puzzles, SheetPages pages,
                   std::string* pdf) {
    pdf->clear();
    if (puzzles.empty()) {
        return 0;
    }
    const SheetContent& sheet = puzzles.front();
    // The FreeType library lives for the process; cairo may keep a face until it exits.
    static FT_Library library = nullptr;
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        return 0;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, glyphgridFontStart,
                           static_cast<FT_Long>(glyphgridFontEnd - glyphgridFontStart), 0,
                           &face) != 0) {
        return 0;
    }
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // The FreeType face goes when cairo lets go of the font face.
    if (cairo_font_face_set_user_data(fontFace, &FACE_KEY, face, [](void* data) {
            FT_Done_Face(static_cast<FT_Face>(data));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(fontFace);
        FT_Done_Face(face);
        return 0;
    }

    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        appendToBytes, pdf, sheet.paper.width, sheet.paper.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   displayText(sheet.title).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                   "glyphgrid-sheet " GLYPHGRID_VERSION);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, fontFace);
    const Pen pen{cr, face};
    if (pages != PAGES_KEYS) {
        for (const SheetContent& puzzle : puzzles) {
            drawPuzzlePages(pen, puzzle);
        }
    }
    if (pages != PAGES_PUZZLES) {
        for (const SheetContent& puzzle : puzzles) {
            drawKeyPage(pen, puzzle);
        }
    }
    const int isDrawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 1 : 0;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const int isWritten = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS ? 1 : 0;
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(fontFace);
    return isDrawn != 0 && isWritten != 0 ? 1 : 0;
}

std::string firstUnshownCharacter(std::string_view text) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return "";
    }
    FT_Face face = nullptr;
    std::string unshown;
    if (FT_New_Memory_Face(library, glyphgridFontStart,
                           static_cast<FT_Long>(glyphgridFontEnd - glyphgridFontStart), 0,
                           &face) == 0) {
        while (!text.empty() && unshown.empty()) {
            char32_t codePoint = 0;
            const std::size_t length = decodeUtf8(text, &codePoint);
            if (codePoint == NOT_UTF8) {
                unshown = "a byte that is not UTF-8";
            } else if (!isShown(face, codePoint)) {
                char name[24];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
                unshown = name;
            }
            text.remove_prefix(length);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return unshown;
}
