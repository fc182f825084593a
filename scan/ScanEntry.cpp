#include "scan/ScanEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// The size of a block: large enough that blocks are few, small enough that
// a small scan takes little.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

void NameStore::NewBlock(std::size_t atLeast) {
    const std::size_t size = std::max(kBlock, atLeast);
    blocks.push_back(std::make_unique<char[]>(size));
    next = blocks.back().get();
    left = size;
}

void NameStore::Adopt(NameStore& other) {
    // The block this store fills stays the one it fills.
    blocks.insert(blocks.end(), std::make_move_iterator(other.blocks.begin()),
                  std::make_move_iterator(other.blocks.end()));
    other.blocks.clear();
    other.next = nullptr;
    other.left = 0;
}

void NameStore::Clear() {
    blocks.clear();
    next = nullptr;
    left = 0;
}
