#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A temporary page that nothing holds (its writer was killed) is removed by
// the next replacement in its folder; the one a running writer holds is
// not, nor anything not named like a temporary page of that file.
TEST(ReplacementFile, OpenRemovesTemporaryPagesLeftBehindAndNothingElse) {
    TempDir dir;
    dir.WriteFile("zel_index.html", "earlier\n");
    ReplacementFile running(dir.path(), "zel_index.html");
    ASSERT_TRUE(running.Open().Is(Success::Done));
    std::vector<std::string> held;
    for (const std::string& name : ListFolder(dir.path()))
        if (ReplacementFile::IsTemporaryNameOf(name, "zel_index.html")) held.push_back(name);
    ASSERT_EQ(held.size(), 1u);

    const std::string left = ".zel_index.html.Ab3xY9";
    const std::vector<std::string> others = {
        ".zel_index.html.Ab3xY",     // one letter short
        ".zel_index.html.Ab3xY90",   // one letter long
        ".zel_index.html.Ab3x-9",    // not a letter or digit
        "zel_index.html.Ab3xY9",     // not hidden
        ".other.html.Ab3xY9",        // another file's
        ".zel_index.html.Ab3xY9.x",  // more after it
    };
    dir.WriteFile(left, "a page cut short by a kill");
    for (const std::string& name : others) dir.WriteFile(name, "not ours");
    dir.MakeFolder(".zel_index.html.Fold3r");

    ReplacementFile next(dir.path(), "zel_index.html");
    ASSERT_TRUE(next.Open().Is(Success::Done));
    const std::vector<std::string> names = ListFolder(dir.path());
    EXPECT_FALSE(Has(names, left));
    EXPECT_TRUE(Has(names, held[0]));
    for (const std::string& name : others) EXPECT_TRUE(Has(names, name)) << name;
    EXPECT_TRUE(Has(names, ".zel_index.html.Fold3r"));
    next.Abandon();

    // The running writer's page was not disturbed: it still takes the place.
    ASSERT_TRUE(running.Append("new\n").Is(Success::Done));
    ASSERT_TRUE(running.Commit().Is(Success::Done));
    EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), "new\n");
    EXPECT_FALSE(Has(ListFolder(dir.path()), held[0]));
}

}  // namespace
