#include "text/ListingOrder.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits that starts at `at`.
std::size_t DigitsEnd(std::string_view key, std::size_t at) {
    while (at < key.size() && IsDigit(key[at])) ++at;
    return at;
}

// Natural order of two keys: <0, 0 or >0. Runs of digits compare by value
// (the longer run without its leading zeros is the larger number); all
// else compares as bytes, which is how name order compares keys.
int CompareNatural(std::string_view x, std::string_view y) {
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (IsDigit(x[i]) && IsDigit(y[j])) {
            const std::size_t xEnd = DigitsEnd(x, i), yEnd = DigitsEnd(y, j);
            while (i + 1 < xEnd && x[i] == '0') ++i;
            while (j + 1 < yEnd && y[j] == '0') ++j;
            const std::size_t xDigits = xEnd - i, yDigits = yEnd - j;
            if (xDigits != yDigits) return xDigits < yDigits ? -1 : 1;
            const int compared = x.substr(i, xDigits).compare(y.substr(j, yDigits));
            if (compared != 0) return compared;
            i = xEnd;
            j = yEnd;
            continue;
        }
        if (x[i] != y[j])
            return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    const std::size_t xLeft = x.size() - i, yLeft = y.size() - j;
    if (xLeft != yLeft) return xLeft < yLeft ? -1 : 1;
    return 0;
}

}  // namespace

bool NaturalOrderLess(std::string_view a, std::string_view b) {
    const int compared = CompareNatural(NameOrderKey(a), NameOrderKey(b));
    if (compared != 0) return compared < 0;
    return NameOrderLess(a, b);
}

std::vector<std::size_t> ListingOrderOf(const std::vector<std::string_view>& names,
                                        const std::vector<bool>& isFolder,
                                        const ListingOrder& order) {
    std::vector<std::size_t> positions;
    if (order.names == NameSort::Natural) {
        // Each name's key is made once, not at every comparison.
        std::vector<std::string> keys;
        keys.reserve(names.size());
        for (std::string_view name : names) keys.push_back(NameOrderKey(name));
        positions.resize(names.size());
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
        std::sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
            const int compared = CompareNatural(keys[a], keys[b]);
            if (compared != 0) return compared < 0;
            return NameOrderLess(names[a], names[b]);
        });
    } else {
        positions = NameOrderOf(names);
    }
    if (order.foldersFirst) {
        std::stable_partition(positions.begin(), positions.end(),
                              [&](std::size_t i) { return static_cast<bool>(isFolder[i]); });
    }
    return positions;
}
