#include "text/ListingOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names,
                                const std::vector<bool>& isFolder, const ListingOrder& order) {
    std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> sorted;
    for (std::size_t i : ListingOrderOf(views, isFolder, order)) sorted.push_back(names[i]);
    return sorted;
}

TEST(ListingOrder, NaturalOrderTakesNumbersByTheirValue) {
    const struct {
        const char* a;
        const char* b;  // comes after a
    } cases[] = {
        {"9.html", "10.html"},
        {"page2", "page10"},
        {"page2b", "page10a"},
        {"v1.9", "v1.10"},
        {"1", "01x"},           // one before one-and-more
        {"01", "1"},            // the same number: name order decides ("0" before "1")
        {"a", "B"},             // letter case ignored, as in name order
        {"A", "a"},             // and where only case differs, name order decides
        {"x", "x1"},            // a name before a longer one it begins
        {"file99", "file100"},  //
        {"99999999999999999999", "100000000000000000000"},  // numbers beyond 64 bits
        {"写真2.jpg", "写真10.jpg"},                        // digits after other characters
        {"1", "a"},  // digits before letters, as in name order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_TRUE(NaturalOrderLess(c.a, c.b));
        EXPECT_FALSE(NaturalOrderLess(c.b, c.a));
    }
    EXPECT_FALSE(NaturalOrderLess("same", "same"));
}

TEST(ListingOrder, EachOrderWithAndWithoutFoldersFirst) {
    const std::vector<std::string> names = {"10.html", "9.html", "b", "A", "img2", "img10", "z"};
    const std::vector<bool> folders = {false, false, true, true, false, false, true};
    const struct {
        ListingOrder order;
        std::vector<std::string> expected;
    } cases[] = {
        {{NameSort::Ntfs, false}, {"10.html", "9.html", "A", "b", "img10", "img2", "z"}},
        {{NameSort::Natural, false}, {"9.html", "10.html", "A", "b", "img2", "img10", "z"}},
        {{NameSort::Ntfs, true}, {"A", "b", "z", "10.html", "9.html", "img10", "img2"}},
        {{NameSort::Natural, true}, {"A", "b", "z", "9.html", "10.html", "img2", "img10"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sorted(names, folders, c.order), c.expected);
    }
}

}  // namespace
