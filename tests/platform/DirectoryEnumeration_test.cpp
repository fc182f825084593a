// A listing of one folder on the disk: what it hands out and what it keeps.
#include "platform/DirectoryEnumeration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

std::vector<std::string> Names(DirectoryEnumeration& listing) {
    std::vector<std::string> names;
    DirectoryItem item;
    while (listing.Next(item))
        if (item.name != "." && item.name != "..") names.push_back(item.name);
    return names;
}

// The folder's identity goes with its listing: once the listing is closed,
// or another folder fails to list, no identity of an earlier folder is told
// (a scan would take it for the folder it failed on).
TEST(DirectoryEnumeration, TheIdentityLastsAsLongAsTheListing) {
    TempDir dir;
    dir.WriteFile("sub/b.txt", "");
    dir.WriteFile("sub/a.txt", "");
    DirectoryEnumeration listing;
    FolderIdentity identity;
    ASSERT_TRUE(listing.Open(dir / "sub").Is(Success::Done));
    EXPECT_TRUE(listing.ListedIdentity(identity));
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"a.txt", "b.txt"}));

    listing.Close();
    EXPECT_FALSE(listing.ListedIdentity(identity));

    ASSERT_TRUE(listing.Open(dir / "sub").Is(Success::Done));
    const Status missing = listing.Open(dir / "missing");
    EXPECT_TRUE(missing.Is(Success::Failed));
    EXPECT_EQ(missing.error.kind, FailureKind::FolderUnlisted);
    EXPECT_EQ(missing.error.path, dir / "missing");
    EXPECT_EQ(missing.error.cause, SystemCause::NotFound);
    EXPECT_FALSE(listing.ListedIdentity(identity));
    EXPECT_EQ(Names(listing), std::vector<std::string>{});
}

}  // namespace
