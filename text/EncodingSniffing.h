#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/TextEncoding.h"

/// How a page says what it is written in, found as a browser finds it.

/// The encoding of a byte-order mark at the start of `bytes` (UTF-8,
/// UTF-16BE or UTF-16LE) and the mark's length; none without one.
std::optional<TextEncoding> EncodingOfByteOrderMark(std::string_view bytes, std::size_t& length);

/// The bytes at the start of a page in which a declaration always counts.
inline constexpr std::size_t kPrescanLength = 1024;

/// What PrescanForEncoding found: `decided` is false while more bytes of the
/// page could still declare its encoding.
struct PrescanOutcome {
    bool decided = false;
    std::optional<TextEncoding> encoding;
};

/// The encoding a <meta charset> or <meta http-equiv="Content-Type"
/// content="...; charset=..."> declares in `bytes` (the first bytes of a
/// page; `complete`: the whole page), found as a browser finds it: comments,
/// scripts and other tags' attributes passed over, only a whole label
/// counted, within the first kPrescanLength bytes or as long as no tag has
/// been met that a document's head cannot hold. A UTF-16 label means UTF-8,
/// x-user-defined windows-1252.
PrescanOutcome PrescanForEncoding(std::string_view bytes, bool complete);

/// The encoding named by an XML declaration (<?xml ... encoding="..."?>) at
/// the very start of `bytes`, with the same two substitutions.
std::optional<TextEncoding> EncodingOfXmlDeclaration(std::string_view bytes);
