#pragma once

#include <string_view>

#include "scan/ScanEntry.h"

/// Which entries of a scan the contents page lists, and which with a title.

/// Is `name` that of an HTML page? The text from its last "." on must be
/// ".html", ".htm" or ".shtml", byte for byte (so letter case counts).
bool IsHtmlName(std::string_view name);

/// Is `entry` left off the page: the contents page itself, or a temporary
/// page that a killed run left behind, in the chosen folder?
bool IsLeftOut(const ScanEntry& entry);

/// Does the page show a title read from `entry`: a file with an HTML page's
/// name that is not left off?
bool ShowsTitle(const ScanEntry& entry);
