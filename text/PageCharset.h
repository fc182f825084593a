#pragma once

/// The character set a contents page is written in.
enum class PageCharset {
    ShiftJis,  ///< CP932, references for what it cannot say (the page as it always was)
    Utf8,      ///< every character as itself
};
