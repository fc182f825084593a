#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The order of the names of one folder, the same on every system, as NTFS
// lists them: the names' UTF-16 code units, each upper-cased through one
// table (UpperCaseTable.h), compared as numbers, a name before a longer one
// it begins; names that are then equal go by their own code units (so "A"
// before "a"), and last by their bytes.
//
// Names are UTF-8, or WTF-8 where a Windows name holds a lone surrogate. A
// byte that starts no valid sequence (a Linux name that is not UTF-8) counts
// as the lone surrogate U+DC80-U+DCFF of the same low byte.

/// True when name `a` comes before name `b`.
bool NameOrderLess(std::string_view a, std::string_view b);

/// The key that name order compares first, as bytes: the name's UTF-16
/// units upper-cased, each as the UTF-8 form of its number (so ASCII
/// letters are upper-cased and every other ASCII byte stays itself).
std::string NameOrderKey(std::string_view name);

/// The positions of `names` in name order. Each name is upper-cased once, not
/// at every comparison, so a large folder sorts nearly as fast as bytes do.
std::vector<std::size_t> NameOrderOf(const std::vector<std::string_view>& names);

/// Sorts `items` by their names (`nameOf(item)`, a string_view) in name order.
template <class Item, class NameOf>
void SortByName(std::vector<Item>& items, NameOf nameOf) {
    std::vector<std::string_view> names;
    names.reserve(items.size());
    for (const Item& item : items) names.push_back(nameOf(item));
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : NameOrderOf(names)) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
