#pragma once

#include <string>

// Tag stripping done the plain way, round by round: the first "<...>" and
// the first "</...>" after it go, until no "<" has a ">" after it. The
// product does the same rounds in one walk; the tests and the fuzzer check
// that both agree.
inline std::string StripTagsRoundByRound(std::string title) {
    for (;;) {
        const std::size_t lt = title.find('<');
        if (lt == std::string::npos) return title;
        const std::size_t gt = title.find('>', lt + 1);
        if (gt == std::string::npos) return title;
        const std::size_t ct = title.find("</", gt + 1);
        const std::size_t cg = ct == std::string::npos ? ct : title.find('>', ct + 1);
        if (ct != std::string::npos && cg != std::string::npos) title.erase(ct, cg - ct + 1);
        title.erase(lt, gt - lt + 1);
    }
}
