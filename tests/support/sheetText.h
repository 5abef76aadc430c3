// Test helper for sheets read back as text: the grid of a sheet's first page.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "childProcess.h"

// The `side` rows of the grid on page 1 of `pdf`: the lines after the one that says how to play
// it and the name line under it, their blanks taken out.
inline std::vector<std::string> pageOneRows(const std::string& pdf, std::size_t side) {
    const ChildResult text =
        runChild({"/usr/bin/pdftotext", "-raw", "-f", "1", "-l", "1", pdf, "-"});
    EXPECT_EQ(text.status, 0) << text.errors;
    std::istringstream lines(text.output);
    std::vector<std::string> rows;
    bool isInGrid = false;
    for (std::string line; std::getline(lines, line) && rows.size() < side;) {
        if (isInGrid && line != "Name Date") {
            std::erase(line, ' ');
            rows.push_back(line);
        }
        isInGrid = isInGrid || line.starts_with("Play it on a screen: ");
    }
    return rows;
}
