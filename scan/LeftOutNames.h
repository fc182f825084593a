#pragma once

#include <string>
#include <vector>

#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"
#include "text/NamePatterns.h"

/// The names a scan leaves out, with everything a folder among them holds:
/// those that match one of the patterns (letter case ignored where the
/// system ignores it), and hidden ones when asked.
class LeftOutNames {
  public:
    LeftOutNames() : LeftOutNames({}, false) {}
    LeftOutNames(const std::vector<std::string>& patterns, bool hiddenToo)
        : matching(patterns, NamesIgnoreCase()), hidden(hiddenToo) {}

    /// True when nothing is left out (a scan then looks at no name).
    bool Nothing() const { return matching.Empty() && !hidden; }

    bool LeavesOut(const DirectoryItem& item) const {
        return (hidden && item.hidden) || (!matching.Empty() && matching.Matches(item.name));
    }

  private:
    NamePatterns matching;
    bool hidden;
};
