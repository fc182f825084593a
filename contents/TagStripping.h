#pragma once

#include <string>

/// Removes tags from a title: repeatedly the first "<...>" and the first
/// "</...>" after it, until no "<" with a ">" after it is left.
std::string StripTags(std::string title);
