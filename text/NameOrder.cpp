#include "text/NameOrder.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "text/UpperCaseTable.h"
#include "text/Utf8Encoding.h"

namespace {

// The upper case of the UTF-16 code units: each unit itself, unless the
// table of pairs maps it. Made a block of 256 units at a time, when a unit of
// the block is first asked for: a small run meets a few blocks (ASCII, kana,
// ...), and making all 65,536 units would cost it more than its sorting.
// Several threads may ask at once.
class UpperCaseUnits {
  public:
    UpperCaseUnits() { Make(0); }  // the block of ASCII, which nearly every name needs

    char16_t Of(char16_t unit) {
        if (unit >= 1u << kBlockBits) {
            const std::size_t block = unit >> kBlockBits;
            if (!made[block].load(std::memory_order_acquire)) Make(block);
        }
        return units[unit];
    }

  private:
    static constexpr std::size_t kBlockBits = 8;
    static constexpr std::size_t kBlocks = 0x10000 >> kBlockBits;

    void Make(std::size_t block) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (made[block].load(std::memory_order_relaxed)) return;
        const std::size_t first = block << kBlockBits, end = first + (1u << kBlockBits);
        for (std::size_t unit = first; unit < end; ++unit)
            units[unit] = static_cast<char16_t>(unit);
        for (std::size_t i = 0; i < kUpperCasePairCount; ++i)
            if (kUpperCasePairs[i].unit >= first && kUpperCasePairs[i].unit < end)
                units[kUpperCasePairs[i].unit] = kUpperCasePairs[i].upper;
        made[block].store(true, std::memory_order_release);
    }

    std::mutex mutex;
    std::atomic<bool> made[kBlocks] = {};
    char16_t units[0x10000];  // those of the blocks made
};

UpperCaseUnits& UpperCaseOfUnits() {
    static UpperCaseUnits table;
    return table;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Hands each UTF-16 code unit of `name` to `take`. UTF-8 and WTF-8
// sequences give their units (surrogates included); any other byte gives
// U+DC00 + that byte.
template <class TakeUnit>
void ForEachUnit(std::string_view name, TakeUnit take) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t size = name.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            take(lead);
            ++i;
            continue;
        }
        // The length of the sequence, and the range its second byte must
        // fall in so that it is neither overlong nor beyond U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        bool valid =
            length != 0 && i + length <= size && bytes[i + 1] >= low && bytes[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k) valid = IsContinuation(bytes[i + k]);
        if (!valid) {
            take(static_cast<char16_t>(0xDC00 + lead));
            ++i;
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (bytes[i + k] & 0x3F);
        if (c >= 0x10000) {
            take(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            take(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            take(static_cast<char16_t>(c));
        }
        i += length;
    }
}

std::u16string Units(std::string_view name) {
    std::u16string units;
    ForEachUnit(name, [&](char16_t unit) { units += unit; });
    return units;
}

// The key `name` is ordered by: its units upper-cased, each written in the
// UTF-8 form of its number (one to three bytes, surrogates too). That form
// keeps the order of the numbers, so comparing keys as bytes compares the
// units, and an ASCII name's key is as long as the name.
void AppendKey(std::string_view name, UpperCaseUnits& upperCase, std::string& key) {
    ForEachUnit(name, [&](char16_t unit) { AppendUtf8(key, upperCase.Of(unit)); });
}

// The order of two names whose upper-cased units are the same.
bool TieLess(std::string_view a, std::string_view b) {
    const std::u16string unitsA = Units(a), unitsB = Units(b);
    if (unitsA != unitsB) return unitsA < unitsB;
    return a < b;  // only bytes that are no UTF-8 can read as the same units
}

}  // namespace

bool NameOrderLess(std::string_view a, std::string_view b) {
    std::string keyA, keyB;
    AppendKey(a, UpperCaseOfUnits(), keyA);
    AppendKey(b, UpperCaseOfUnits(), keyB);
    if (keyA != keyB) return keyA < keyB;
    return TieLess(a, b);
}

std::string NameOrderKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    AppendKey(name, UpperCaseOfUnits(), key);
    return key;
}

std::vector<std::size_t> NameOrderOf(const std::vector<std::string_view>& names) {
    // The keys of all names, one after the other in one string.
    UpperCaseUnits& upperCase = UpperCaseOfUnits();
    std::vector<std::size_t> start(names.size() + 1, 0);
    std::string keys;
    std::size_t bytes = 0;
    for (std::string_view name : names) bytes += name.size();
    keys.reserve(bytes);  // what ASCII names take; others may take more
    for (std::size_t i = 0; i < names.size(); ++i) {
        AppendKey(names[i], upperCase, keys);
        start[i + 1] = keys.size();
    }
    const std::string_view all = keys;
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int compared = all.substr(start[a], start[a + 1] - start[a])
                                 .compare(all.substr(start[b], start[b + 1] - start[b]));
        if (compared != 0) return compared < 0;
        return TieLess(names[a], names[b]);
    });
    return order;
}
