/*
 * Turns a label into its encoding by trimming it, lowercasing it into a stack buffer and
 * binary-searching a table.
 */
#include "text/TextEncoding.h"

#include <algorithm>

#include "text/EncodingTables.h"

namespace {

bool IsAsciiWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<TextEncoding> EncodingOfLabel(std::string_view label) {
    while (!label.empty() && IsAsciiWhitespace(label.front())) label.remove_prefix(1);
    while (!label.empty() && IsAsciiWhitespace(label.back())) label.remove_suffix(1);
    char lower[32];
    // Checked after trimming, so padding doesn't count: a label of 31 characters passes, one of 32
    // gives none.
    if (label.empty() || label.size() >= sizeof lower) return std::nullopt;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        lower[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    const std::string_view wanted(lower, label.size());
    const EncodingLabel* end = kEncodingLabels + kEncodingLabelCount;
    // Needs kEncodingLabels in ascending byte order and lower case; a misplaced entry could be
    // missed.
    const EncodingLabel* found = std::lower_bound(
        kEncodingLabels, end, wanted, [](const EncodingLabel& entry, std::string_view text) {
            return std::string_view(entry.label) < text;
        });
    // The search stops at the first entry not below the wanted text, which may be a different
    // label.
    if (found == end || found->label != wanted) return std::nullopt;
    return found->encoding;
}
