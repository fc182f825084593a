#include "contents/TagStripping.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t npos = std::string::npos;

}  // namespace

// StripTags repeats: remove the first "<...>" and the first "</...>" after
// it. Done naively, each round searches and shifts the whole rest of the
// text, which on a title line of megabytes takes hours. This does the same
// rounds in one walk. The text is kept as three parts:
//   done     final bytes; they hold no "<", so no later round touches them;
//   between  what lies between the pieces removed so far; by how it was
//            found it holds no "</", except that its last byte may be a "<"
//            whose "/" is the first byte of the rest;
//   rest     the untouched end of the original title, from `rest` on.
// Searches in the original title remember where they came up empty (or
// what they found), so no stretch of it is searched over and over.
std::string StripTags(std::string title) {
    if (title.find('<') == npos) return title;
    const std::string& original = title;
    const size_t size = original.size();

    size_t noGreaterFrom = size;  // original[noGreaterFrom..] holds no ">"
    auto findGreater = [&](size_t from) -> size_t {
        if (from >= noGreaterFrom) return npos;
        const void* at = std::memchr(original.data() + from, '>', noGreaterFrom - from);
        if (!at) {
            noGreaterFrom = from;
            return npos;
        }
        return static_cast<size_t>(static_cast<const char*>(at) - original.data());
    };
    size_t noCloseFrom = size;  // no "</" starts in original[noCloseFrom..]
    size_t closeSearchFrom = npos, closeFoundAt = npos;  // the last "</" found, and from where
    auto findClose = [&](size_t from) -> size_t {
        if (closeFoundAt != npos && from >= closeSearchFrom && from <= closeFoundAt)
            return closeFoundAt;
        for (size_t at = from; at < noCloseFrom;) {
            const void* lt = std::memchr(original.data() + at, '<', noCloseFrom - at);
            if (!lt) break;
            at = static_cast<size_t>(static_cast<const char*>(lt) - original.data());
            if (at + 1 < size && original[at + 1] == '/') {
                closeSearchFrom = from;
                closeFoundAt = at;
                return at;
            }
            ++at;
        }
        noCloseFrom = std::min(noCloseFrom, from);
        return npos;
    };

    std::string done, between;
    size_t betweenStart = 0;  // bytes of `between` before it are gone
    size_t rest = 0;
    for (;;) {
        // The first "<": in `between`, or else in the rest.
        const size_t ltInBetween = between.find('<', betweenStart);
        if (ltInBetween != npos) {
            done.append(between, betweenStart, ltInBetween - betweenStart);
            betweenStart = ltInBetween;
        } else {
            done.append(between, betweenStart, npos);
            between.clear();
            betweenStart = 0;
            const size_t lt = original.find('<', rest);
            if (lt == npos) break;
            done.append(original, rest, lt - rest);
            rest = lt;
        }
        // The first ">" after it.
        const size_t gtInBetween = ltInBetween != npos ? between.find('>', ltInBetween + 1) : npos;
        size_t gt = npos;
        if (gtInBetween == npos) {
            gt = findGreater(ltInBetween != npos ? rest : rest + 1);
            if (gt == npos) break;
        }
        // The first "</" after that, and the first ">" after it.
        bool closeAtSeam = false;
        size_t close = npos, closeEnd = npos;
        if (gtInBetween != npos) {
            closeAtSeam = between.size() - 1 > gtInBetween && between.back() == '<' &&
                          rest < size && original[rest] == '/';
            if (closeAtSeam) {
                closeEnd = findGreater(rest + 1);
            } else if ((close = findClose(rest)) != npos) {
                closeEnd = findGreater(close + 2);
            }
        } else if ((close = findClose(gt + 1)) != npos) {
            closeEnd = findGreater(close + 2);
        }
        // Remove the closing piece (when whole), then the opening one.
        if (gtInBetween != npos) {
            betweenStart = gtInBetween + 1;
            if (closeEnd != npos) {
                if (closeAtSeam) {
                    between.pop_back();
                } else {
                    between.append(original, rest, close - rest);
                }
                rest = closeEnd + 1;
            }
        } else {
            between.clear();
            betweenStart = 0;
            if (closeEnd != npos) {
                between.assign(original, gt + 1, close - gt - 1);
                rest = closeEnd + 1;
            } else {
                rest = gt + 1;
            }
        }
        if (betweenStart > 4096 && betweenStart > between.size() / 2) {
            between.erase(0, betweenStart);
            betweenStart = 0;
        }
    }
    done.append(between, betweenStart, npos);
    done.append(original, std::min(rest, size), npos);
    return done;
}
