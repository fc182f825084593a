#pragma once

#include <string>
#include <string_view>

/// `text` (UTF-8) made safe to show on a terminal or a console, which would
/// take a control character in it for a command (to clear the screen, move
/// the cursor, set the title): each byte of a control character (U+0000 to
/// U+001F, U+007F, U+0080 to U+009F) and each byte that is no part of a
/// UTF-8 character (which a terminal of another character set may take
/// for one of those) becomes "\xHH", two lowercase hexadecimal digits.
/// Every other character, a backslash included, is kept as it is.
std::string TerminalText(std::string_view text);
