#include "text/NameOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each name comes before the next: letters upper-cased one UTF-16 unit to
// one (a and A, e-acute and E-acute, full-width a and A alike; dotless i as
// I; sharp s has no such upper case and stays), names alike so ordered by
// their own units, a character above the BMP by its surrogates (before
// U+E000), and a byte that is no UTF-8 as the surrogate U+DC00 + byte.
TEST(NameOrder, UpperCasedUtf16UnitsThenTheUnitsThemselves) {
    const std::vector<std::string> ordered = {
        "",
        "10",
        "9",
        "A",
        "a",
        "aa",
        "B",
        "E",
        "e",
        "I",
        "\xC4\xB1",  // ı U+0131, upper case I
        "J",
        "SS",
        "Z",
        "_",
        "\xC3\x89",          // É U+00C9
        "\xC3\xA9",          // é U+00E9, upper case É
        "\xC3\x8A",          // Ê U+00CA: after é, which goes as É
        "\xC3\x9F",          // ß U+00DF: stays itself
        "\xE3\x80\x9C",      // 〜 U+301C
        "\xE3\x81\x82",      // あ U+3042
        "\xE6\xBC\xA2",      // 漢 U+6F22
        "\xF0\x9F\x98\x80",  // 😀 U+1F600: D83D DE00
        "\x80",              // no UTF-8: U+DC80
        "\xED\xB2\x80",      // WTF-8 of the lone surrogate U+DC80: after it by the bytes
        "\xE3\x81",          // a sequence cut short: U+DCE3 U+DC81
        "\xFF",              // U+DCFF
        "\xEE\x80\x80",      // U+E000
        "\xEF\xBC\xA1",      // Ａ U+FF21
        "\xEF\xBD\x81",      // ａ U+FF41, upper case Ａ
        "\xEF\xBD\x81"
        "a",
        "\xEF\xBC\xA2",  // Ｂ U+FF22
        "\xEF\xBD\x9E",  // ～ U+FF5E
    };
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t k = 0; k < ordered.size(); ++k) {
            SCOPED_TRACE(testing::Message()
                         << "[" << i << "] " << ordered[i] << ", [" << k << "] " << ordered[k]);
            EXPECT_EQ(NameOrderLess(ordered[i], ordered[k]), i < k);
        }
    }
    // Sorting a shuffled copy gives the same order.
    std::vector<std::string_view> shuffled(ordered.rbegin(), ordered.rend());
    std::swap(shuffled[3], shuffled[20]);
    std::swap(shuffled[0], shuffled[11]);
    std::vector<std::string> sorted;
    for (std::size_t i : NameOrderOf(shuffled)) sorted.emplace_back(shuffled[i]);
    EXPECT_EQ(sorted, ordered);
}

TEST(NameOrder, SortByNameMovesWholeItems) {
    struct Item {
        std::string name;
        int tag;
    };
    std::vector<Item> items = {{"b", 1}, {"\xC3\xA9", 2}, {"A", 3}, {"a", 4}};
    SortByName(items, [](const Item& item) -> std::string_view { return item.name; });
    std::vector<int> tags;
    for (const Item& item : items) tags.push_back(item.tag);
    EXPECT_EQ(tags, (std::vector<int>{3, 4, 1, 2}));
}

}  // namespace
