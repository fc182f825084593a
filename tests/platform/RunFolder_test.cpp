// What a path given on the command line or dropped on the window stands for.
#include "platform/RunFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/TestSupport.h"

namespace {

std::string WithBase(std::string path, const std::string& base) {
    const std::string::size_type at = path.find('@');
    if (at != std::string::npos) path.replace(at, 1, base);
    return path;
}

TEST(RunFolder, APathStandsForItsFolderOrTheFolderOfItsFile) {
    TempDir dir;
    dir.WriteFile("r/f.txt", "x");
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
        EXPECT_EQ(folder, WithBase(c.folder, dir.path()));
        EXPECT_EQ(result.error.text.empty(), c.target != RunTarget::Missing) << result.error.text;
    }
}

TEST(RunFolder, AMissingPathIsNamedWithTheReason) {
    TempDir dir;
    std::string folder;
    const Result<RunTarget> missing = ResolveRunFolder(dir / "none", "/", folder);
    EXPECT_EQ(missing.error.text, (dir / "none") + ": No such file or directory");
    EXPECT_EQ(missing.error.kind, FailureKind::PathMissing);
    EXPECT_EQ(missing.error.path, dir / "none");
    EXPECT_EQ(missing.error.cause, SystemCause::NotFound);
    const Result<RunTarget> empty = ResolveRunFolder("", "/", folder);
    EXPECT_TRUE(empty.Is(RunTarget::Missing));
    EXPECT_EQ(empty.error.text, "the folder name is empty");
}

// A relative path is taken from the current folder of the process; once
// that folder is gone, such a path is missing (rather than taken from "/"),
// while an absolute one still stands for its folder.
TEST(RunFolder, ARelativePathNeedsTheCurrentFolder) {
    TempDir dir;
    dir.MakeFolder("gone");
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir((dir / "gone").c_str()), 0);
    ASSERT_EQ(rmdir((dir / "gone").c_str()), 0);
    std::string folder;
    const Result<RunTarget> relative = ResolveRunFolder("tmp", folder);
    const Result<RunTarget> absolute = ResolveRunFolder(dir.path(), folder);
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(relative.Is(RunTarget::Missing));
    EXPECT_EQ(relative.error.text,
              "cannot find the current folder for tmp: No such file or directory");
    EXPECT_EQ(relative.error.path, "tmp");
    EXPECT_TRUE(absolute.Is(RunTarget::Folder));
    EXPECT_EQ(folder, dir.path());
}

}  // namespace
