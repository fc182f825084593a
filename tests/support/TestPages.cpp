// The test pages shared by the tests on every platform: the worked example
// and its golden pages, the links of a page, and the look for a temporary
// page left behind.
#include <string>

#include "support/TestSupport.h"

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

std::vector<Link> Links(const std::string& page) {
    std::vector<Link> links;
    const std::string open = "<a href=\"";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const size_t quote = page.find("\">", at);
        if (quote == std::string::npos) break;
        const size_t close = page.find('<', quote + 2);
        if (close == std::string::npos) break;
        links.push_back({page.substr(at, quote - at), page.substr(quote + 2, close - quote - 2)});
        at = close;
    }
    return links;
}
