#pragma once

/// The form of the contents page's markup.
enum class PageForm {
    Classic,  ///< the page as it always was: no doctype, upper-case head, the body in <div>s
    Modern,   ///< HTML5: doctype, language, viewport, light and dark colours; lists nest
};
