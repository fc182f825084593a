#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// One folder or file found below the scanned folder.
struct ScanEntry {
    std::uint32_t level = 0;    ///< 1 for the entries directly in the scanned folder
    bool isFolder = false;      ///< what the listing calls a folder (links followed)
    bool listedAsFile = false;  ///< the listing called it a regular file, not a link
    /// A folder that could not be listed (nothing of it is below it), or a
    /// name whose kind could not be looked up.
    bool unreadable = false;
    /// A link that is not followed: no title is read through it.
    bool linkNotFollowed = false;
    std::string_view name;  ///< the bare name, as the file system's bytes (in a NameStore)
};

/// Where the names of a scan are kept: their bytes one after the other in a
/// few large blocks, so that a scan of a million entries takes and gives
/// back a few hundred blocks of memory rather than a million small strings.
/// A name kept stays where it is until the store is cleared or goes away.
class NameStore {
  public:
    /// A copy of `name`, kept here.
    std::string_view Keep(std::string_view name) {
        if (name.size() > left) NewBlock(name.size());
        char* at = next;
        std::copy(name.begin(), name.end(), at);
        next += name.size();
        left -= name.size();
        return std::string_view(at, name.size());
    }

    /// Takes over the names kept in `other`, which is left empty; they stay
    /// where they are, now kept here.
    void Adopt(NameStore& other);

    /// Gives back every block; the names kept are gone.
    void Clear();

  private:
    void NewBlock(std::size_t atLeast);

    std::vector<std::unique_ptr<char[]>> blocks;
    char* next = nullptr;
    std::size_t left = 0;
    std::size_t lastSize = 0;  // of the block being filled
};
