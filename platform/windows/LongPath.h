#pragma once

#include <string>
#include <string_view>

/// The form of `path` that the wide file functions take whatever its length:
/// an absolute path gets the "\\?\" prefix ("\\?\UNC\" for a UNC path), so
/// that neither MAX_PATH nor the Win32 name rules (trailing dots and spaces,
/// reserved names such as CON) apply to it; "/" becomes "\". A bare drive
/// ("C:") stands for its root. A path that already has a "\\?\" or "\\.\"
/// prefix is kept as it is; a relative one is made absolute first.
std::wstring SystemPath(std::string_view path);

/// Does `path` name a place independent of the current folder and drive
/// ("C:\...", "\\server\share\...", "\\?\...")?
bool IsAbsolutePath(std::string_view path);

/// Is `c` a path separator ("\" or "/")?
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
