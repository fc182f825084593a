#pragma once

#include <string>
#include <string_view>

/// The path of `name` inside `folder`, with one separator between them
/// (the folder "/" gives "/name").
std::string JoinPath(const std::string& folder, std::string_view name);

/// The folder that holds `path`: everything before its last separator ("/"
/// for a path directly in the root); a path without a separator is its own.
std::string ParentFolder(const std::string& path);

/// The last part of `path`, after its last separator.
std::string_view LastPathPart(std::string_view path);

/// True where the file system takes names that differ only in letter case
/// for one name (Windows), so that patterns on names ignore case too.
bool NamesIgnoreCase();

/// True when a name is a separator-free name pattern: a pattern holding a
/// path separator of this system could never match a name.
bool IsNamePattern(std::string_view pattern);
