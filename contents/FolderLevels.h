#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scan/ScanEntry.h"

/// The folders on the branch that leads to the entry passed last, as the
/// entries of a scan are passed in order: slot L holds the name of the
/// folder at level L, and an empty slot ends the branch. Grows with the
/// tree, so there is no depth limit. What the writer's hrefs and the title
/// readers' folders both follow.
class FolderLevels {
  public:
    FolderLevels() : names(1) {}

    /// The level an entry is taken at: level 0 never comes from a scan, and
    /// is taken as level 1 so that the chosen folder keeps its slot.
    static std::size_t LevelOf(const ScanEntry& entry) {
        return entry.level == 0 ? 1 : entry.level;
    }

    /// Passes `entry`: when it does not go deeper than the entry before, the
    /// slots from its level on are cleared; a folder takes its level's slot.
    /// True when any slot from the entry's level on changed.
    bool Pass(const ScanEntry& entry) {
        const std::size_t level = LevelOf(entry);
        bool changed = false;
        if (level <= previousLevel && names.size() > level) {
            names.resize(level);
            changed = true;
        }
        previousLevel = level;
        if (entry.isFolder) {
            if (names.size() <= level) names.resize(level + 1);
            names[level].assign(entry.name.data(), entry.name.size());
            changed = true;
        }
        return changed;
    }

    /// The number of folders on the branch below the chosen one: the slots
    /// from 1 on up to the first empty one.
    std::size_t Depth() const {
        std::size_t depth = 0;
        while (depth + 1 < names.size() && !names[depth + 1].empty()) ++depth;
        return depth;
    }

    /// The name of the folder at `level` (1 to Depth()).
    const std::string& Name(std::size_t level) const { return names[level]; }

  private:
    std::vector<std::string> names;  // slot 0 stands for the chosen folder
    std::size_t previousLevel = 1;
};
