#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/NameOrder.h"

/// How the names of one folder are compared.
enum class NameSort {
    Ntfs,     ///< as NTFS lists them (NameOrder.h): "10.html" before "9.html"
    Natural,  ///< runs of digits by their value: "9.html" before "10.html"
};

/// The order of one folder's listing.
struct ListingOrder {
    NameSort names = NameSort::Ntfs;
    bool foldersFirst = false;  ///< the folders before the files, each in their order
};

/// True when `a` comes before `b` in natural order: the names' keys of name
/// order (letter case ignored) compared with each run of ASCII digits taken
/// as a number (leading zeros aside); names equal that way go by name order.
bool NaturalOrderLess(std::string_view a, std::string_view b);

/// The positions of `names` in `order`; `isFolder[i]` tells whether name i is
/// a folder's.
std::vector<std::size_t> ListingOrderOf(const std::vector<std::string_view>& names,
                                        const std::vector<bool>& isFolder,
                                        const ListingOrder& order);

/// Sorts `items` in `order` by their names (`nameOf(item)`, a string_view)
/// and kinds (`isFolder(item)`). The NTFS order alone goes the fast way of
/// SortByName.
template <class Item, class NameOf, class IsFolder>
void SortListing(std::vector<Item>& items, const ListingOrder& order, NameOf nameOf,
                 IsFolder isFolder) {
    if (order.names == NameSort::Ntfs && !order.foldersFirst) {
        SortByName(items, nameOf);
        return;
    }
    std::vector<std::string_view> names;
    std::vector<bool> folders;
    names.reserve(items.size());
    folders.reserve(items.size());
    for (const Item& item : items) {
        names.push_back(nameOf(item));
        folders.push_back(isFolder(item));
    }
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : ListingOrderOf(names, folders, order))
        sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}
