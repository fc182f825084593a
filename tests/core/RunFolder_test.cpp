// What a path given on the command line or dropped on the window stands for.
#include "platform/RunFolder.h"

#include <gtest/gtest.h>

#include <string>

#include "core/TestSupport.h"

namespace {

// Checks how ResolveRunFolder sorts a path into folder, file or missing, and which folder it
// reports for it. The path of a TempDir is known only at run time, so the table writes "@" for it
// and WithBase puts the real path in place of the first "@", in the input and the expected folder
// alike. Paths without "@", such as "f.txt" and "/", pass through unchanged.
std::string WithBase(std::string path, const std::string& base) {
    const std::string::size_type at = path.find('@');
    if (at != std::string::npos) path.replace(at, 1, base);
    return path;
}

TEST(RunFolder, APathStandsForItsFolderOrTheFolderOfItsFile) {
    TempDir dir;
    dir.WriteFile("r/f.txt", "x");
    // A backslash is an ordinary character in a Linux file name. Treated as a separator, it would
    // give the folder r/x.
    dir.WriteFile("r/x\\y.txt", "x");
    const struct {
        const char* path;  // "@" is the test folder; relative paths start in @/r
        RunTarget target;
        const char* folder;
    } cases[] = {
        {"@/r", RunTarget::Folder, "@/r"},
        {"@/r/", RunTarget::Folder, "@/r"},
        {"@/./r//.", RunTarget::Folder, "@/r"},
        {"@/r/f.txt", RunTarget::File, "@/r"},
        {"@/r/x\\y.txt", RunTarget::File, "@/r"},
        {"f.txt", RunTarget::File, "@/r"},
        {".", RunTarget::Folder, "@/r"},
        {"@/r/f.txt/", RunTarget::Missing, "@/r/f.txt"},
        {"@/r/none", RunTarget::Missing, "@/r/none"},
        {"/", RunTarget::Folder, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        const Result<RunTarget> result =
            ResolveRunFolder(WithBase(c.path, dir.path()), dir / "r", folder);
        EXPECT_EQ(result.outcome, c.target);
        // A missing path is reported too, without its trailing slash: "@/r/f.txt/" gives
        // "@/r/f.txt".
        EXPECT_EQ(folder, WithBase(c.folder, dir.path()));
        EXPECT_EQ(result.error.empty(), c.target != RunTarget::Missing) << result.error;
    }
}

TEST(RunFolder, AMissingPathIsNamedWithTheReason) {
    TempDir dir;
    std::string folder;
    const Result<RunTarget> missing = ResolveRunFolder(dir / "none", "/", folder);
    EXPECT_EQ(missing.error, (dir / "none") + ": No such file or directory");
    const Result<RunTarget> empty = ResolveRunFolder("", "/", folder);
    EXPECT_TRUE(empty.Is(RunTarget::Missing));
    EXPECT_EQ(empty.error, "the folder name is empty");
}

}  // namespace
