#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/TextEncoding.h"

/// How a page says what it is written in, found as a browser finds it.

/// The encoding of a byte-order mark at the start of `bytes` (UTF-8,
/// UTF-16BE or UTF-16LE) and the mark's length; none without one.
std::optional<TextEncoding> EncodingOfByteOrderMark(std::string_view bytes, std::size_t& length);

/// The number of bytes at the start of a page that the prescan reads.
inline constexpr std::size_t kPrescanLength = 1024;

/// The encoding a <meta charset> or <meta http-equiv="Content-Type"
/// content="...; charset=..."> declares in `bytes` (the page's first
/// kPrescanLength bytes), as the HTML standard's prescan finds it: comments
/// and other tags' attributes passed over, only a whole label counted. A
/// UTF-16 label means UTF-8, x-user-defined windows-1252.
std::optional<TextEncoding> PrescanForEncoding(std::string_view bytes);

/// The encoding named by an XML declaration (<?xml ... encoding="..."?>) at
/// the very start of `bytes`, with the same two substitutions.
std::optional<TextEncoding> EncodingOfXmlDeclaration(std::string_view bytes);
