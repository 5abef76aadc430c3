// The sheet program run as a child process, its PDF read back with poppler's tools: the paper,
// the embedded font, page 1's grid against the generator's own for the same number, the word
// list, the answer key's letters, the default file name, and failures that leave no file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "childProcess.h"
#include "fillNotes.h"
#include "game.h"
#include "input.h"
#include "grid/placement.h"
#include "words/wordPick.h"
#include "grid/occurrences.h"
#include "replayCommands.h"
#include "sheetText.h"

namespace {

const std::string SHEET = GLYPHGRID_SHEET_PROGRAM;

// The lines of a tool's text, without the form feed that ends each page and without empty lines.
std::vector<std::string> linesOf(std::string text) {
    std::erase(text, '\f');
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Standard output of a poppler tool that must succeed.
std::string poppler(const std::vector<std::string>& argv) {
    const ChildResult result = runChild(argv);
    EXPECT_EQ(result.status, 0) << argv[0] << ": " << result.errors;
    return result.output;
}

std::string pageText(const std::string& pdf, int page) {
    const std::string number = std::to_string(page);
    return poppler({"/usr/bin/pdftotext", "-raw", "-f", number, "-l", number, pdf, "-"});
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The grid and the words that the game builds from `path` for puzzle `number` at `level` and
// `side`.
struct GameGrid {
    LetterGrid grid{};
    WordList words{};
    std::uint32_t count = 0;
    std::uint32_t size = GRID_SIZE;

    LetterTable letters;

    GameGrid(const std::string& path, std::uint32_t number, std::uint32_t side = GRID_SIZE,
             std::uint32_t level = 1)
        : size(side) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        count = readWordFile(file, words, MAX_WORDS, &letters).count;
        std::fclose(file);
        char fill[MAX_FILL_LETTERS + 1];
        setGlyphgridFill(fill, makeFillLetters(&letters, words, count, fill));
        seedGlyphgrid(number);
        EXPECT_EQ(buildGlyphgrid(grid, size, words, count, level), count);
    }

    // Row `row` as the sheet prints it: its letters (small with `isLowercase`), a control
    // character as '?'.
    std::string printedRow(std::uint32_t row, int isLowercase = 0) const {
        std::string text;
        for (std::uint32_t column = 0; column < size; ++column) {
            const auto code = static_cast<unsigned char>(grid[row][column]);
            text += code > 0x20 && code != 0x7F ? letterText(&letters, code, isLowercase) : "?";
        }
        return text;
    }
};

// A word file in a fresh folder, and a sheet of it made there.
struct SheetFixture {
    TempDir folder;
    std::string wordFile;
    std::string pdf;

    SheetFixture(const std::string& words, std::uint32_t number,
                 const std::vector<std::string>& options = {},
                 const std::string& wordName = "words.txt") {
        wordFile = folder.write(wordName, words);
        pdf = (folder.path() / "sheet.pdf").string();
        std::vector<std::string> argv{SHEET, "--puzzle", std::to_string(number), "--output", pdf};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(wordFile);
        const ChildResult result = runChild(argv);
        EXPECT_EQ(result.status, 0) << result.errors;
        const bool isKeyApart =
            std::find(options.begin(), options.end(), "--keys-apart") != options.end();
        EXPECT_EQ(result.output, "Wrote " + pdf + "\n" +
                                     (isKeyApart ? "Wrote " + keyPdf() + "\n" : std::string()));
    }

    std::string keyPdf() const { return (folder.path() / "sheet-key.pdf").string(); }
};

// Each page's text (pdftotext -raw), its lines without empty ones.
std::vector<std::vector<std::string>> pagesOf(const std::string& pdf) {
    const std::string text = poppler({"/usr/bin/pdftotext", "-raw", pdf, "-"});
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    for (std::size_t end = text.find('\f'); end != std::string::npos;
         start = end + 1, end = text.find('\f', start)) {
        pages.push_back(linesOf(text.substr(start, end - start)));
    }
    return pages;
}

const char* const TEN_WORDS =
    "cat dog horse zebra eagle\notter badger lion tiger penguin\n";

// The paper's name is taken in any case, as it is written on packs of paper (A4, Letter).
TEST(Sheet, EveryPageHasThePaperSize) {
    const struct {
        const char* option;
        const char* size;
    } papers[] = {{"a4", "595.276 x 841.89 pts (A4)"}, {"letter", "612 x 792 pts (letter)"},
                  {"A4", "595.276 x 841.89 pts (A4)"}, {"Letter", "612 x 792 pts (letter)"},
                  {"=LETTER", "612 x 792 pts (letter)"}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.option);
        const SheetFixture sheet(TEN_WORDS, 1,
                                 paper.option[0] == '='
                                     ? std::vector<std::string>{std::string("--paper") + paper.option}
                                     : std::vector<std::string>{"--paper", paper.option});
        const std::string info =
            poppler({"/usr/bin/pdfinfo", "-f", "1", "-l", "9", sheet.pdf});
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
        for (const char* page : {"Page    1 size:  ", "Page    2 size:  "}) {
            EXPECT_NE(info.find(page + std::string(paper.size)), std::string::npos) << info;
        }
    }
}

TEST(Sheet, TheGamesFontIsEmbeddedAsASubsetWithItsTextMap) {
    const SheetFixture sheet(TEN_WORDS, 1);
    const std::vector<std::string> fonts =
        linesOf(poppler({"/usr/bin/pdffonts", sheet.pdf}));
    ASSERT_EQ(fonts.size(), 3u);  // two heading lines and the one font
    EXPECT_TRUE(std::regex_search(
        fonts[2], std::regex(R"(^[A-Z]{6}\+DejaVuSansMono-Bold +TrueType +\S+ +yes +yes +yes )")))
        << fonts[2];
}

// Page 1's rows, in order, are the game's grid for the number, and after them the whole list.
void expectPageOne(const std::string& words, std::uint32_t number,
                   const std::vector<std::string>& shownWords, int isLowercase = 0) {
    const SheetFixture sheet(words, number,
                             isLowercase != 0 ? std::vector<std::string>{"--lowercase"}
                                              : std::vector<std::string>{});
    const GameGrid game(sheet.wordFile, number);
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(pageText(sheet.pdf, 1))) {
        lines.push_back(withoutBlanks(line));
    }
    const auto firstRow =
        std::find(lines.begin(), lines.end(), game.printedRow(0, isLowercase));
    ASSERT_NE(firstRow, lines.end()) << pageText(sheet.pdf, 1);
    ASSERT_GE(lines.end() - firstRow, GRID_SIZE + 1);
    for (std::uint32_t row = 0; row < GRID_SIZE; ++row) {
        EXPECT_EQ(firstRow[row], game.printedRow(row, isLowercase)) << "row " << row;
    }
    EXPECT_EQ(firstRow[GRID_SIZE], "Wordstofind");
    // The list goes on over further pages, each after its two heading lines, up to the key.
    std::vector<std::string> listed(firstRow + GRID_SIZE + 1, lines.end());
    for (int page = 2; listed.size() < shownWords.size(); ++page) {
        const std::vector<std::string> more = linesOf(pageText(sheet.pdf, page));
        ASSERT_GT(more.size(), 3u) << "page " << page;
        ASSERT_EQ(more[2], "Words to find, continued");
        listed.insert(listed.end(), more.begin() + 3, more.end());
    }
    EXPECT_EQ(listed, shownWords);
    EXPECT_EQ(game.count, shownWords.size());
    EXPECT_NE(lines[1].find(std::to_string(number)), std::string::npos) << lines[1];
}

// In small letters the sheet shows the game's same grid, and its play command says so.
TEST(Sheet, LowercaseShowsTheSameGridInSmallLetters) {
    expectPageOne("Bär ΟΔΌΣ ЁЖ Straße\n", 5, {"bär", "οδός", "ёж", "straße"}, 1);
    const SheetFixture sheet("Bär\n", 5, {"--lowercase"});
    EXPECT_NE(pageText(sheet.pdf, 1).find("glyphgrid --puzzle 5 --lowercase words.txt"),
              std::string::npos);
}

TEST(Sheet, PageOneShowsTheGamesGridAndTheWholeList) {
    // A word longer than the game's list shows it, and letters of other languages, one letter
    // a square, in capitals as the game shows them.
    expectPageOne("cat dog horse zebra\ncharacteristically café bär ΟΔΌΣ żółw\n", 1734791234,
                  {"CAT", "DOG", "HORSE", "ZEBRA", "CHARACTERISTICALLY", "CAFÉ", "BÄR", "ΟΔΌΣ",
                   "ŻÓŁW"});
}

// The lists of 100 words: short words set small enough to fit below the grid, and words of up
// to 20 letters among them, which go on over a page of their own.
TEST(Sheet, AHundredWordsAreAllListed) {
    const char* const lists[] = {"tests/lists/threeLetters100.txt",
                                 "tests/lists/longAndShort100.txt"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        const std::string words =
            readFile(std::filesystem::path(std::getenv("GLYPHGRID_SOURCE_DIR")) / list);
        std::vector<std::string> shown;
        for (std::string word : linesOf(words)) {
            for (char& c : word) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            shown.push_back(word);
        }
        ASSERT_EQ(shown.size(), 100u);
        expectPageOne(words, 1, shown);
    }
}

// The key's page rendered: a letter is black where an occurrence of a word covers its square
// and grey everywhere else; a sheet at `level` and of side `side`.
void expectKeyLetters(const std::string& mode, std::uint32_t level = 1,
                      std::uint32_t side = GRID_SIZE);

// The key of --key all outlines every occurrence (here a chance copy of the one-letter word A
// and lines at other slopes among them); that of --key placed one place a word.
TEST(Sheet, TheKeyDrawsTheLettersOfItsPlacesInBlackAndTheFillInGrey) {
    for (const char* mode : {"all", "placed"}) {
        SCOPED_TRACE(mode);
        expectKeyLetters(mode);
    }
}

void expectKeyLetters(const std::string& mode, std::uint32_t level, std::uint32_t side) {
    const std::uint32_t number = 1734791234;
    const SheetFixture sheet(std::string("cat dog horse zebra eagle otter badger lion tiger penguin") +
                                 (mode == "all" ? " a\n" : "\n"),
                             number,
                             {"--key", mode, "--level", std::to_string(level), "--size",
                              std::to_string(side)});
    const GameGrid game(sheet.wordFile, number, side, level);
    std::vector<int> isWordSquare(side * side, 0);
    // Each of the ten animals runs once along a row or column here, so those runs are the
    // placed key's places; with A, the one-letter word, every A is a line the game accepts.
    const std::vector<Occurrence> places =
        locateOccurrences(game.grid, side, game.words, game.count, level,
                          mode == "all" ? LINES_ACCEPTED : LINES_IN_DIRECTIONS);
    for (const Occurrence& occurrence : places) {
        for (const std::uint32_t square : occurrence.squares) {
            isWordSquare[square] = 1;
        }
    }
    if (mode == "placed") {
        ASSERT_EQ(places.size(), game.count);
    } else {
        EXPECT_GT(places.size(), game.count);
    }

    // Each one-character word of the key's text is a square's letter, with its box in points.
    const std::string boxes =
        poppler({"/usr/bin/pdftotext", "-bbox", "-f", "2", "-l", "2", sheet.pdf, "-"});
    const std::regex letterBox(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.)</word>)re");
    struct Box {
        double x0, y0, x1, y1;
        char letter;
    };
    // The header ends with the play command, which may hold one-letter words too.
    std::smatch command;
    ASSERT_TRUE(std::regex_search(
        boxes, command, std::regex(R"re(yMax="([\d.]+)">glyphgrid</word>)re")));
    const double headerBottom = std::stod(command[1]);
    std::vector<Box> letters;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), letterBox);
         it != std::sregex_iterator(); ++it) {
        if (std::stod((*it)[2]) > headerBottom) {
            letters.push_back(Box{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                  std::stod((*it)[4]), (*it)[5].str()[0]});
        }
    }
    ASSERT_EQ(letters.size(), side * side);
    // Drawn row by row, left to right.
    for (std::uint32_t square = 0; square < side * side; ++square) {
        ASSERT_EQ(letters[square].letter, game.grid[square / side][square % side]);
    }

    // 144 dots an inch: two pixels a point, in a binary PPM.
    const std::string image = (std::filesystem::path(sheet.pdf).parent_path() / "key").string();
    poppler({"/usr/bin/pdftoppm", "-r", "144", "-f", "2", "-l", "2", "-singlefile", sheet.pdf,
             image});
    const std::string ppm = readFile(image + ".ppm");
    int width = 0, height = 0, maxValue = 0, headerLength = 0;
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue,
                          &headerLength), 3);
    const auto* pixels = reinterpret_cast<const unsigned char*>(ppm.data() + headerLength + 1);
    for (std::uint32_t square = 0; square < side * side; ++square) {
        const Box& box = letters[square];
        int blackPixels = 0;
        for (int y = static_cast<int>(box.y0 * 2); y < static_cast<int>(box.y1 * 2); ++y) {
            for (int x = static_cast<int>(box.x0 * 2); x < static_cast<int>(box.x1 * 2); ++x) {
                const unsigned char* rgb = pixels + 3 * (static_cast<long>(y) * width + x);
                blackPixels += rgb[0] < 80 && rgb[1] < 80 && rgb[2] < 80 ? 1 : 0;
            }
        }
        EXPECT_EQ(blackPixels > 0, isWordSquare[square] != 0)
            << "square " << square << " (" << box.letter << ")";
    }
}

// At level 2 the key also outlines the diagonal words and every line that reads a word
// backwards; at a size of 15 its squares are larger.
TEST(Sheet, AtLevel2TheKeyOutlinesTheLinesTheGameAcceptsThere) {
    expectKeyLetters("all", 2, 15);
}

// The height of the first letter of page 1's grid (the first one-character word below the play
// command), in points.
double firstGridLetterHeight(const std::string& pdf) {
    const std::string boxes =
        poppler({"/usr/bin/pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    std::smatch command;
    EXPECT_TRUE(std::regex_search(boxes, command,
                                  std::regex(R"re(yMax="([\d.]+)">glyphgrid</word>)re")));
    const double headerBottom = std::stod(command[1]);
    const std::regex letterBox(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">.</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), letterBox);
         it != std::sregex_iterator(); ++it) {
        if (std::stod((*it)[1]) > headerBottom) {
            return std::stod((*it)[2]) - std::stod((*it)[1]);
        }
    }
    return 0.0;
}

// A small grid prints in large letters: its squares grow until the grid is 360 points wide
// (45 at size 8 against 24 at 20); from size 15 on they stay as at 20.
TEST(Sheet, ASmallGridPrintsInLargerLetters) {
    const SheetFixture small(TEN_WORDS, 5, {"--size", "8"});
    const SheetFixture usual(TEN_WORDS, 5);
    const SheetFixture fifteen(TEN_WORDS, 5, {"--size", "15"});
    const double usualHeight = firstGridLetterHeight(usual.pdf);
    ASSERT_GT(usualHeight, 0.0);
    EXPECT_NEAR(firstGridLetterHeight(small.pdf) / usualHeight, 45.0 / 24.0, 0.05);
    EXPECT_NEAR(firstGridLetterHeight(fifteen.pdf), usualHeight, 0.01);
}

// The header names the level and size and its command plays them; the grid is the game's.
TEST(Sheet, ANonDefaultLevelAndSizeAreNamedAndPlayedAgain) {
    const std::uint32_t number = 1734791234;
    const SheetFixture sheet(TEN_WORDS, number, {"--level=3", "--size=12"});
    const GameGrid game(sheet.wordFile, number, 12, 3);
    const std::vector<std::string> lines = linesOf(pageText(sheet.pdf, 1));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Puzzle 1734791234 (level 3, size 12)");
    EXPECT_EQ(lines[2],
              "Play it on a screen: glyphgrid --puzzle 1734791234 --level 3 --size 12 words.txt");
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        rows.push_back(withoutBlanks(line));
    }
    const auto firstRow = std::find(rows.begin(), rows.end(), game.printedRow(0));
    ASSERT_GE(rows.end() - firstRow, 12);
    for (std::uint32_t row = 0; row < 12; ++row) {
        EXPECT_EQ(firstRow[row], game.printedRow(row)) << "row " << row;
    }
}

TEST(Sheet, WithoutAnOutputTheSheetIsNamedAfterTheWordFileAndTheNumber) {
    TempDir folder;
    folder.write("animals.list.txt", TEN_WORDS);
    const std::string inFolder = "cd '" + folder.path().string() + "' && exec '" + SHEET + "' ";
    ChildResult result = runChild({"/bin/sh", "-c", inFolder + "--puzzle=77 animals.list.txt"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Wrote animals.list-77.pdf\n");
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"animals.list-77.pdf", "animals.list.txt"}));

    // Without a number, the current second.
    const std::time_t before = std::time(nullptr);
    result = runChild({"/bin/sh", "-c", inFolder + "animals.list.txt"});
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::smatch number;
    ASSERT_TRUE(std::regex_match(result.output, number,
                                 std::regex(R"(Wrote animals\.list-(\d+)\.pdf\n)")))
        << result.output;
    EXPECT_GE(std::stoll(number[1]), before);
    EXPECT_LE(std::stoll(number[1]), after);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / ("animals.list-" + number[1].str() + ".pdf")));
}


// ---- Class sets, titles and the list ------------------------------------------------------

// Page `page` holds the game's grid of puzzle `number`, row by row, after the header's lines.
void expectGameGrid(const std::vector<std::string>& page, const GameGrid& game) {
    std::vector<std::string> rows;
    for (const std::string& line : page) {
        rows.push_back(withoutBlanks(line));
    }
    const auto firstRow = std::find(rows.begin(), rows.end(), game.printedRow(0));
    ASSERT_NE(firstRow, rows.end());
    ASSERT_GE(rows.end() - firstRow, game.size);
    for (std::uint32_t row = 0; row < game.size; ++row) {
        EXPECT_EQ(firstRow[row], game.printedRow(row)) << "row " << row;
    }
}

TEST(SheetClassSet, ThirtyPuzzlesOneAPageThenTheirKeysInTheSameOrderOrApart) {
    const std::uint32_t first = 1734791234;
    for (const bool isApart : {false, true}) {
        SCOPED_TRACE(isApart ? "keys apart" : "keys after the puzzles");
        std::vector<std::string> options{"--count", "30"};
        if (isApart) {
            options.push_back("--keys-apart");
        }
        const SheetFixture sheet(TEN_WORDS, first, options);
        const auto pages = pagesOf(sheet.pdf);
        const auto keyPages = isApart ? pagesOf(sheet.keyPdf()) : decltype(pages){};
        ASSERT_EQ(pages.size(), isApart ? 30u : 60u);
        ASSERT_EQ(keyPages.size(), isApart ? 30u : 0u);
        for (std::uint32_t i = 0; i < 30; ++i) {
            SCOPED_TRACE(i);
            const std::string number = std::to_string(first + i);
            const GameGrid game(sheet.wordFile, first + i);
            const std::vector<std::string>& puzzle = pages[i];
            ASSERT_GT(puzzle.size(), 3u);
            EXPECT_EQ(puzzle[0], "words");
            EXPECT_EQ(puzzle[1], "Puzzle " + number);
            EXPECT_EQ(puzzle[2], "Play it on a screen: glyphgrid --puzzle " + number + " words.txt");
            expectGameGrid(puzzle, game);
            const std::vector<std::string>& key = isApart ? keyPages[i] : pages[30 + i];
            ASSERT_GT(key.size(), 3u);
            EXPECT_EQ(key[1], "Answer key: Puzzle " + number);
            EXPECT_EQ(key[2], puzzle[2]);
            expectGameGrid(key, game);
        }
    }
}

TEST(SheetClassSet, EveryPageIsTheGamesPuzzleAtItsLevelAndSize) {
    const std::uint32_t first = 77;
    const SheetFixture sheet(TEN_WORDS, first, {"--count", "3", "--level", "3", "--size", "15"});
    const auto pages = pagesOf(sheet.pdf);
    ASSERT_EQ(pages.size(), 6u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "Puzzle " + std::to_string(first + i) + " (level 3, size 15)";
        const GameGrid game(sheet.wordFile, first + i, 15, 3);
        EXPECT_EQ(pages[i][1], name);
        EXPECT_EQ(pages[i][2], "Play it on a screen: glyphgrid --puzzle " +
                                   std::to_string(first + i) + " --level 3 --size 15 words.txt");
        expectGameGrid(pages[i], game);
        EXPECT_EQ(pages[3 + i][1], "Answer key: " + name);
        expectGameGrid(pages[3 + i], game);
    }
}

// A class set from a word bank: each puzzle plays the words its number picks, as the game does,
// and says so in its play command.
TEST(SheetClassSet, EachPuzzleOfABankPlaysTheWordsItsNumberPicks) {
    std::string text;
    for (int i = 0; i < 80; ++i) {
        text += std::string{'K', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} +
                (i % 7 == 6 ? "\n" : " ");
    }
    const std::uint32_t first = 1734791234;
    const SheetFixture sheet(text, first, {"--pick", "12", "--count", "2"});
    const auto pages = pagesOf(sheet.pdf);
    ASSERT_EQ(pages.size(), 4u);
    std::vector<std::vector<std::string>> lists;
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t number = first + i;
        EXPECT_EQ(pages[i][2], "Play it on a screen: glyphgrid --puzzle " + std::to_string(number) +
                                   " --pick 12 words.txt");
        // The game's words for the number: the bank's pick, and the grid they give.
        static WordBank bank;
        std::FILE* file = std::fopen(sheet.wordFile.c_str(), "r");
        const std::uint32_t banked = readWords(file, bank, MAX_BANK_WORDS);
        std::fclose(file);
        GameGrid game(sheet.wordFile, number);
        game.count = pickWords(bank, banked, nullptr, 12, number, game.words, nullptr);
        seedGlyphgrid(number);
        ASSERT_EQ(buildGlyphgrid(game.grid, GRID_SIZE, game.words, game.count), game.count);
        expectGameGrid(pages[i], game);
        const auto heading = std::find(pages[i].begin(), pages[i].end(), "Words to find");
        ASSERT_NE(heading, pages[i].end());
        std::vector<std::string> listed;
        for (auto line = heading + 1; line != pages[i].end(); ++line) {
            std::istringstream words(*line);
            for (std::string word; words >> word;) {
                listed.push_back(word);
            }
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, std::vector<std::string>(game.words, game.words + game.count));
        lists.push_back(listed);
    }
    EXPECT_NE(lists[0], lists[1]);
}

TEST(SheetClassSet, PuzzlesPastTheLastNumberAreRefused) {
    const SheetFixture lastOne(TEN_WORDS, 4294967294u, {"--count", "2"});
    EXPECT_EQ(pagesOf(lastOne.pdf).size(), 4u);
    TempDir folder;
    const std::string words = folder.write("words.txt", TEN_WORDS);
    const ChildResult result =
        runChild({SHEET, "--puzzle", "4294967294", "--count", "3", "--output",
                  (folder.path() / "sheet.pdf").string(), words});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(withoutFillNotes(result.errors),
              "3 puzzles from puzzle 4294967294 go past the last puzzle number, 4294967295\n");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"words.txt"});
}

TEST(SheetClassSet, WithoutAnOutputTheFileIsNamedAfterTheFirstAndLastNumbers) {
    TempDir folder;
    folder.write("animals.txt", TEN_WORDS);
    const ChildResult result =
        runChild({"/bin/sh", "-c", "cd '" + folder.path().string() + "' && exec '" + SHEET +
                                       "' --puzzle 7 --count 3 --keys-apart animals.txt"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Wrote animals-7-9.pdf\nWrote animals-7-9-key.pdf\n");
}

struct HeaderCase {
    const char* name;
    std::string wordName;
    std::vector<std::string> options;
    std::string title;  // the first line of every page, or its start when it is cut to fit
    bool hasNameLine;
    bool isCut = false;
};

const HeaderCase headerCases[] = {
    {"the file's name as written", "Kitchen Words.txt", {}, "Kitchen Words", true},
    {"a title of one's own", "words.txt", {"--title", "Class 4B: Farm animals"},
     "Class 4B: Farm animals", true},
    {"a title with letters beyond ASCII", "words.txt", {"--title=Tiere auf dem Bauernhof \xC3\xA4\xC3\xB6\xC3\xBC"},
     "Tiere auf dem Bauernhof \xC3\xA4\xC3\xB6\xC3\xBC", true},
    {"no name line", "words.txt", {"--no-name-line"}, "words", false},
    {"a title too long for the page", "words.txt",
     {"--title", std::string(80, 'W') + " the end"}, std::string(60, 'W'), true, true},
};

TEST(SheetHeader, TheTitleAndTheNameLineHeadEveryPuzzleAndTheTitleTheKey) {
    for (const HeaderCase& c : headerCases) {
        SCOPED_TRACE(c.name);
        const SheetFixture sheet(TEN_WORDS, 5, c.options, c.wordName);
        const auto pages = pagesOf(sheet.pdf);
        ASSERT_EQ(pages.size(), 2u);
        for (const auto& page : pages) {
            if (c.isCut) {
                // As many letters as fit, then an ellipsis.
                EXPECT_EQ(page[0].rfind(c.title, 0), 0u) << page[0];
                EXPECT_LT(page[0].size(), 80u);
                EXPECT_EQ(page[0].substr(page[0].size() - 3), "\xE2\x80\xA6");
            } else {
                EXPECT_EQ(page[0], c.title);
            }
        }
        const bool hasNameLine = pages[0][3] == "Name Date";
        EXPECT_EQ(hasNameLine, c.hasNameLine) << pages[0][3];
        // The name line is the puzzle's, not the key's; the grid follows either way.
        EXPECT_NE(pages[1][3], "Name Date");
        const GameGrid game(sheet.wordFile, 5);
        EXPECT_EQ(withoutBlanks(pages[0][c.hasNameLine ? 4 : 3]), game.printedRow(0));
    }
}

// --no-play-line leaves the play command out of the pupil's page; the key keeps it.
TEST(SheetHeader, NoPlayLineLeavesThePlayCommandToTheKey) {
    for (const bool isLeftOut : {false, true}) {
        SCOPED_TRACE(isLeftOut);
        const SheetFixture sheet(TEN_WORDS, 5,
                                 isLeftOut ? std::vector<std::string>{"--no-play-line"}
                                           : std::vector<std::string>{},
                                 "words.txt");
        const auto pages = pagesOf(sheet.pdf);
        ASSERT_EQ(pages.size(), 2u);
        const auto hasPlayLine = [](const std::vector<std::string>& page) {
            return std::any_of(page.begin(), page.end(), [](const std::string& line) {
                return line.rfind("Play it on a screen: glyphgrid --puzzle 5", 0) == 0;
            });
        };
        EXPECT_EQ(hasPlayLine(pages[0]), !isLeftOut);
        EXPECT_TRUE(hasPlayLine(pages[1]));
    }
}

// The boxes (pdftotext -bbox) of page 1's words in the list, after "Words to find".
struct WordBox {
    double left;
    double height;
};

std::vector<WordBox> listBoxes(const std::string& pdf) {
    const std::string boxes =
        poppler({"/usr/bin/pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const std::regex wordBox(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<WordBox> list;
    bool isInList = false;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), wordBox);
         it != std::sregex_iterator(); ++it) {
        if (isInList) {
            list.push_back(WordBox{std::stod((*it)[1]), std::stod((*it)[3]) - std::stod((*it)[2])});
        }
        isInList = isInList || (*it)[4] == "find";
    }
    return list;
}

double headingHeight(const std::string& pdf) {
    const std::string boxes =
        poppler({"/usr/bin/pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    std::smatch box;
    EXPECT_TRUE(std::regex_search(
        boxes, box, std::regex(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Words</word>)re")));
    return box.empty() ? 0.0 : std::stod(box[2]) - std::stod(box[1]);
}

TEST(SheetList, AShortListIsSetLargerInBalancedColumns) {
    const SheetFixture ten(TEN_WORDS, 3);
    const std::string hundred =
        readFile(std::filesystem::path(std::getenv("GLYPHGRID_SOURCE_DIR")) /
                 "tests/lists/threeLetters100.txt");
    const SheetFixture many(hundred, 3);
    const std::vector<WordBox> tenBoxes = listBoxes(ten.pdf);
    const std::vector<WordBox> manyBoxes = listBoxes(many.pdf);
    ASSERT_EQ(tenBoxes.size(), 10u);
    ASSERT_EQ(manyBoxes.size(), 100u);
    // Ten words half again as large as the 12-point heading above them (the list's largest
    // size, 18 points), a hundred words smaller.
    EXPECT_GT(tenBoxes[0].height, 1.4 * headingHeight(ten.pdf));
    EXPECT_LT(manyBoxes[0].height, tenBoxes[0].height);
    // Two columns of five.
    std::map<double, int> columns;
    for (const WordBox& box : tenBoxes) {
        ++columns[box.left];
    }
    EXPECT_EQ(columns.size(), 2u);
    for (const auto& [left, words] : columns) {
        EXPECT_EQ(words, 5) << left;
    }
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;  // "WORDS" stands for the word file, "DIR" for the folder
    std::string words;
    std::string message;                 // "WORDS" and "DIR" as above
};

const std::string SHEET_USAGE =
    "Usage: SHEET [--puzzle N] [--level L] [--size N] [--pick K] [--count K] [--paper a4|letter]\n"
    "       [--title TEXT] [--no-name-line] [--key placed|all] [--keys-apart] [--output FILE]\n"
    "       [--no-play-line] [--lowercase] [--clean] [--avoid FILE] WORD-FILE\n";

const FailureCase failureCases[] = {
    {"no word file", {}, TEN_WORDS, SHEET_USAGE},
    {"two word files", {"WORDS", "WORDS"}, TEN_WORDS, SHEET_USAGE},
    {"an unknown option", {"--colour", "WORDS"}, TEN_WORDS, SHEET_USAGE},
    {"an option run on into another word", {"--puzzles", "WORDS"}, TEN_WORDS, SHEET_USAGE},
    {"a number missing", {"WORDS", "--puzzle"}, TEN_WORDS,
     "The option --puzzle needs a puzzle number, 0 to 4294967295\n"},
    {"an output missing", {"WORDS", "--output"}, TEN_WORDS,
     "The option --output needs a file name\n"},
    {"an empty output", {"--output=", "WORDS"}, TEN_WORDS,
     "The option --output needs a file name\n"},
    {"a missing word file", {"DIR/none.txt"}, TEN_WORDS,
     "Could not open file DIR/none.txt for reading ...\n"},
    {"a folder as the word file", {"DIR"}, TEN_WORDS, "Could not open file DIR for reading ...\n"},
    {"a word that finds no place", {"WORDS"}, "abcdefghijklmnopqrstu\n",
     "konnte nicht alle W\xC3\xB6rter platzieren 0 von 1 \nThis word is longer than the grid's 20 "
     "letters: ABCDEFGHIJKLMNOPQRSTU (21); shorten or remove it\n"},
    {"an empty list", {"WORDS"}, " ,\n",
     "WORDS holds no words: write the words to find into it, separated by blanks, commas, "
     "semicolons or line ends\n"},
    {"a character that cannot be shown", {"WORDS"}, "cat 猫\n",
     "The word \"猫\" in WORDS holds \"猫\" (U+732B), which the game cannot show: it draws "
     "printable ASCII, the Latin letters up to Latin Extended-B (U+00A1 to U+024F), Greek (U+0370 "
     "to U+03FF) and Cyrillic (U+0400 to U+04FF), each as far as its font has them, and the "
     "punctuation of Windows-1252\n"},
    {"a read that fails", {"/proc/self/mem"}, TEN_WORDS,
     "Could not read file /proc/self/mem: Input/output error\n"},
    {"a number too large", {"--puzzle", "4294967296", "WORDS"}, TEN_WORDS,
     "Not a puzzle number: '4294967296' (a puzzle number is a whole number from 0 to "
     "4294967295)\n"},
    {"a number with a sign", {"--puzzle=+5", "WORDS"}, TEN_WORDS,
     "Not a puzzle number: '+5' (a puzzle number is a whole number from 0 to 4294967295)\n"},
    {"an unknown paper", {"--paper", "a5", "WORDS"}, TEN_WORDS,
     "Not a paper size: 'a5' (a4 or letter)\n"},
    {"a paper size near a known one", {"--paper=A4x", "WORDS"}, TEN_WORDS,
     "Not a paper size: 'A4x' (a4 or letter)\n"},
    {"no paper size", {"WORDS", "--paper"}, TEN_WORDS,
     "The option --paper needs a paper size, a4 or letter\n"},
    {"no number of puzzles", {"WORDS", "--count"}, TEN_WORDS,
     "The option --count needs a number of puzzles, 1 to 100\n"},
    {"no puzzles", {"--count", "0", "WORDS"}, TEN_WORDS,
     "Not a number of puzzles: '0' (a whole number from 1 to 100)\n"},
    {"too many puzzles", {"--count=101", "WORDS"}, TEN_WORDS,
     "Not a number of puzzles: '101' (a whole number from 1 to 100)\n"},
    {"a number of puzzles with a sign", {"--count", "+3", "WORDS"}, TEN_WORDS,
     "Not a number of puzzles: '+3' (a whole number from 1 to 100)\n"},
    {"a huge number of puzzles", {"--count", "99999999999999999999", "WORDS"}, TEN_WORDS,
     "Not a number of puzzles: '99999999999999999999' (a whole number from 1 to 100)\n"},
    {"an empty title", {"--title=", "WORDS"}, TEN_WORDS, "The option --title needs a title\n"},
    {"no title", {"WORDS", "--title"}, TEN_WORDS, "The option --title needs a title\n"},
    {"a title holding a control character", {"--title", "a\x1b[31mb", "WORDS"}, TEN_WORDS,
     "The title holds a character the sheet cannot print (U+001B)\n"},
    {"a title holding a character the font lacks", {"--title", "Tiere \xF0\x9F\x90\xB6", "WORDS"},
     TEN_WORDS, "The title holds a character the sheet cannot print (U+1F436)\n"},
    {"a title that is not UTF-8", {"--title", "Caf\xE9", "WORDS"}, TEN_WORDS,
     "The title holds a character the sheet cannot print (a byte that is not UTF-8)\n"},
    {"an unknown kind of key", {"--key", "some", "WORDS"}, TEN_WORDS,
     "Not a kind of key: 'some' (placed or all)\n"},
    {"no kind of key", {"WORDS", "--key"}, TEN_WORDS, "The option --key needs placed or all\n"},
    {"a list too long for any of the puzzles", {"--count", "3", "WORDS"},
     "abcdefghijklmnopqrstu\n",
     "konnte nicht alle W\xC3\xB6rter platzieren 0 von 1 \nThis word is longer than the grid's 20 "
     "letters: ABCDEFGHIJKLMNOPQRSTU (21); shorten or remove it\n"},
    {"an output in a missing folder", {"--output", "DIR/none/sheet.pdf", "WORDS"}, TEN_WORDS,
     "Could not write DIR/none/sheet.pdf: No such file or directory\n"},
    {"an output that is a folder", {"--output", "DIR/taken", "WORDS"}, TEN_WORDS,
     "Could not write DIR/taken: Is a directory\n"},
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(Sheet, AFailureEndsWithItsMessageAndLeavesNoFile) {
    for (const FailureCase& c : failureCases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string wordFile = folder.write("words.txt", c.words);
        std::filesystem::create_directory(folder.path() / "taken");
        const std::string dir = folder.path().string();
        // Run in the folder, so that a default-named sheet would land there too.
        std::string command = "cd '" + dir + "' && exec '" + SHEET + "'";
        for (const std::string& argument : c.arguments) {
            command += " '" + replaced(replaced(argument, "WORDS", wordFile), "DIR", dir) + "'";
        }
        const ChildResult result = runChild({"/bin/sh", "-c", command});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(withoutFillNotes(result.errors),
                  replaced(replaced(replaced(c.message, "WORDS", wordFile), "DIR", dir), "SHEET",
                           SHEET));
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"taken", "words.txt"}));
        EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "taken"));
    }
}

TEST(Sheet, AnExistingSheetIsReplacedOnlyByACompleteOne) {
    TempDir folder;
    const std::string old = folder.write("sheet.pdf", "the sheet before");
    const std::string badWords = folder.write("bad.txt", "abcdefghijklmnopqrstu\n");
    const std::string words = folder.write("words.txt", TEN_WORDS);
    EXPECT_EQ(runChild({SHEET, "--output", old, badWords}).status, 1);
    EXPECT_EQ(readFile(old), "the sheet before");

    std::filesystem::permissions(old, std::filesystem::perms::owner_read);
    const ChildResult result = runChild({SHEET, "--puzzle", "5", "--output", old, words});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(readFile(old).substr(0, 5), "%PDF-");
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"bad.txt", "sheet.pdf", "words.txt"}));
}

// ---- Replay commands ------------------------------------------------------------------------

// The lines of every page of `pdf` that say how to play its puzzle on a screen, without
// "Play it on a screen: ".
std::vector<std::string> playCommandsOf(const std::string& pdf) {
    const std::string prefix = "Play it on a screen: ";
    std::vector<std::string> commands;
    std::istringstream lines(poppler({"/usr/bin/pdftotext", "-raw", pdf, "-"}));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) {
            commands.push_back(line.substr(prefix.size()));
        }
    }
    return commands;
}

// The sheet's header and its key's name the game's puzzle, and the game's "Print it" command
// prints it: each, pasted into a shell in the list's folder, gives the same words and grid,
// whatever the file's name (a line feed aside, which a printed line cannot hold).
TEST(SheetReplay, TheHeaderTheKeyAndTheGamesPrintCommandGiveTheSamePuzzle) {
    using namespace replay;
    const TempDir folder;
    const TempDir bin;
    std::filesystem::create_symlink(GLYPHGRID_ENTRY_DOUBLE, bin.path() / "glyphgrid");
    std::filesystem::create_symlink(SHEET, bin.path() / "glyphgrid-sheet");
    const std::string log = (folder.path() / "startGame.log").string();
    const std::string pdf = (folder.path() / "sheet.pdf").string();
    for (const char* name : REPLAY_NAMES) {
        if (std::strchr(name, '\n') != nullptr) {
            continue;
        }
        SCOPED_TRACE(name);
        folder.write(name, "cat dog emu fox gnu hen owl yak\n");
        const std::string file = std::string(name[0] == '-' ? "./" : "") + name;
        std::vector<std::string> game = {"/usr/bin/env", "-C", folder.path().string(),
                                         GLYPHGRID_ENTRY_DOUBLE, "--puzzle", "9000"};
        game.insert(game.end(), REPLAY_OPTIONS.begin(), REPLAY_OPTIONS.end());
        game.push_back(file);
        ASSERT_EQ(runChild(game, {"GLYPHGRID_START_GAME_LOG=" + log}).status, 0);
        const ReplayedGame played = replayedGameOf(readFile(log));
        ASSERT_EQ(played.rows.size(), 12u);

        std::vector<std::string> sheet = {"/usr/bin/env", "-C", folder.path().string(),
                                          SHEET, "--puzzle", "9000", "--output", pdf};
        sheet.insert(sheet.end(), REPLAY_OPTIONS.begin(), REPLAY_OPTIONS.end());
        sheet.push_back(file);
        const ChildResult written = runChild(sheet);
        ASSERT_EQ(written.status, 0) << written.errors;
        const std::vector<std::string> commands = playCommandsOf(pdf);
        ASSERT_EQ(commands.size(), 2u);  // the puzzle's page and its key's
        EXPECT_EQ(commands[1], commands[0]);
        EXPECT_EQ(commands[0], played.lineCommand);
        std::filesystem::remove(log);
        const ChildResult again = runPasted(commands[0], folder.path(), bin.path(), log);
        EXPECT_EQ(again.status, 0) << again.errors;
        const ReplayedGame replayed = replayedGameOf(readFile(log));
        EXPECT_EQ(replayed.words, played.words);
        EXPECT_EQ(replayed.rows, played.rows);
        EXPECT_EQ(replayed.lowercase, "1");

        // The game's own print command writes the sheet of the puzzle it shows, in small letters.
        const ChildResult printed = runPasted(played.printCommand, folder.path(), bin.path(), log);
        ASSERT_EQ(printed.status, 0) << printed.errors;
        const std::string printedPdf =
            (folder.path() / (std::filesystem::path(name).stem().string() + "-9000.pdf")).string();
        std::vector<std::string> smallRows = played.rows;
        for (std::string& row : smallRows) {
            for (char& letter : row) {
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            }
        }
        EXPECT_EQ(pageOneRows(printedPdf, 12), smallRows);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "PWNED"));
    }
}

}  // namespace
