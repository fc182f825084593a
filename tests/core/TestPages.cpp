// The test pages shared by the tests on every platform: the worked example
// and its golden pages, and the look for a temporary page left behind.
#include <string>

#include "core/TestSupport.h"

void MakeWorkedExample(const TempDir& dir, const std::string& under) {
    const std::string at = under.empty() ? "" : under + "/";
    dir.WriteFile(at + "about.html",
                  "<html><head><title>About us</title></head><body></body></html>\n");
    dir.WriteFile(at + "docs/a.htm", "<html><body><p>no title here</p></body></html>\n");
    dir.WriteFile(at + "docs/b.txt", "plain text\n");
}

std::string GoldenPage(const std::string& name) {
    return ReadWholeFile(std::string(ZELKAT_TEST_DATA_DIR) + "/golden/" + name);
}

bool HasTemporaryFile(const std::string& folder) {
    for (const std::string& name : ListFolder(folder))
        if (name.rfind(".zel_index.html.", 0) == 0) return true;
    return false;
}
