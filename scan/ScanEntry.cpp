#include "scan/ScanEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// The sizes of the blocks: the first small, so that a store for a few names
// (one part of a parallel scan) takes little; each next one twice as large
// up to the largest, so that a large scan takes few.
constexpr std::size_t kFirstBlock = 4 * 1024;
constexpr std::size_t kLargestBlock = 64 * 1024;

}  // namespace

void NameStore::NewBlock(std::size_t atLeast) {
    const std::size_t size =
        std::max(atLeast, blocks.empty() ? kFirstBlock : std::min(2 * lastSize, kLargestBlock));
    lastSize = size;
    blocks.push_back(std::make_unique<char[]>(size));
    next = blocks.back().get();
    left = size;
}

void NameStore::Adopt(NameStore& other) {
    // The block this store fills stays the one it fills.
    blocks.insert(blocks.end(), std::make_move_iterator(other.blocks.begin()),
                  std::make_move_iterator(other.blocks.end()));
    other.Clear();
}

void NameStore::Clear() {
    blocks.clear();
    next = nullptr;
    left = 0;
    lastSize = 0;
}
