// The golden table through the sheet program: page 1 of each golden puzzle's sheet shows its
// pinned grid, row by row, as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "childProcess.h"
#include "goldenTable.h"
#include "sheetText.h"

namespace {

const std::vector<GoldenList>& goldenLists() {
    static const std::vector<GoldenList> lists = readGoldenTable(GLYPHGRID_GOLDEN_DIR);
    return lists;
}

// A golden row as the sheet prints it: a byte that is no printable ASCII character as '?'.
std::string asPrinted(std::string row) {
    for (char& letter : row) {
        const auto byte = static_cast<unsigned char>(letter);
        letter = (byte > 0x20 && byte < 0x7F) || byte >= 0x80 ? letter : '?';
    }
    return row;
}

class GoldenSheetTest : public testing::TestWithParam<GoldenList> {};

TEST_P(GoldenSheetTest, PageOneShowsTheGoldenGrid) {
    const GoldenList& list = GetParam();
    const TempDir dir;
    const std::string pdf = (dir.path() / "sheet.pdf").string();
    for (const GoldenPuzzle& puzzle : list.puzzles) {
        const std::string number = std::to_string(puzzle.number);
        SCOPED_TRACE("puzzle " + number + " (" + puzzle.path + ")");
        std::vector<std::string> argv = {GLYPHGRID_SHEET_PROGRAM, "--puzzle", number, "--output",
                                         pdf};
        const std::vector<std::string> shape = goldenShapeOptions(list);
        argv.insert(argv.end(), shape.begin(), shape.end());
        argv.push_back(std::string(GLYPHGRID_SOURCE_TREE) + "/" + list.listPath);
        const ChildResult result = runChild(argv);
        if (list.words.empty()) {
            // A sheet with no words to find is refused; the game plays such a list.
            EXPECT_EQ(result.status, 1);
            EXPECT_NE(result.errors.find("holds no words"), std::string::npos) << result.errors;
            continue;
        }
        ASSERT_EQ(result.status, 0) << result.errors;
        std::vector<std::string> expected;
        std::transform(puzzle.rows.begin(), puzzle.rows.end(), std::back_inserter(expected),
                       asPrinted);
        const std::string difference = goldenGridDifference(expected, pageOneRows(pdf, list.size));
        EXPECT_TRUE(difference.empty()) << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenSheetTest, testing::ValuesIn(goldenLists()),
                         [](const testing::TestParamInfo<GoldenList>& listInfo) {
                             return listInfo.param.name;
                         });

}  // namespace
