/*
 * Judges scan entries by name, level and flags; the title test combines the other two.
 */
#include "contents/PageEntries.h"

#include <string_view>

#include "contents/ContentsPageWriter.h"
#include "platform/ReplacementFile.h"

bool IsHtmlName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    // The dot stays in: "a.b.htm" gives ".htm", while "page." gives "." and fails.
    const std::string_view extension = name.substr(dot);
    return extension == ".html" || extension == ".htm" || extension == ".shtml";
}

bool IsLeftOut(const ScanEntry& entry) {
    // Level 0 never comes from a scan; the writer takes it as level 1.
    return entry.level <= 1 && !entry.isFolder &&
           (entry.name == kContentsPageName ||
            ReplacementFile::IsTemporaryNameOf(entry.name, kContentsPageName));
}

bool ShowsTitle(const ScanEntry& entry) {
    // WriteContentsPage takes a title under these same conditions, so change both together.
    return !entry.isFolder && !entry.unreadable && !entry.linkNotFollowed &&
           IsHtmlName(entry.name) && !IsLeftOut(entry);
}
