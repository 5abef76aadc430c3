// Skips every test of a program that reads sheets back with poppler's tools (poppler-utils)
// when they are not installed, so that a machine without them skips those tests instead of
// failing them.
// NOTE: GoogleTest counts the tests of a skipped environment as passed, so the skip is also
// written as "SKIPPED: ...", which glyphgrid_test has CTest count as skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

class PopplerRequired : public ::testing::Environment {
public:
    void SetUp() override {
        for (const char* tool : {"/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/pdffonts",
                                 "/usr/bin/pdftoppm"}) {
            if (access(tool, X_OK) != 0) {
                std::printf("SKIPPED: %s is missing (poppler-utils)\n", tool);
                GTEST_SKIP() << tool << " is missing (poppler-utils)";
            }
        }
    }
};

const ::testing::Environment* const popplerRequired =
    ::testing::AddGlobalTestEnvironment(new PopplerRequired);

}  // namespace
