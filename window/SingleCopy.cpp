#include "window/SingleCopy.h"

#include <cstdio>

#include "run/RunTexts.h"
#include "text/TerminalText.h"

Result<SingleInstance::Claim> ClaimTheOnlyCopy(
    SingleInstance& instance, const std::string& programFileName,
    const std::function<void(const std::string& text)>& showMessage) {
    const Result<SingleInstance::Claim> claim = instance.Acquire(programFileName);
    switch (claim.outcome) {
        case SingleInstance::Claim::Owned:
            break;
        case SingleInstance::Claim::HeldByAnother:
            std::fprintf(stderr, "zelkat: %s\n", RunText::kSecondCopy);
            showMessage(RunText::kSecondCopy);
            break;
        case SingleInstance::Claim::Unavailable:
            // Not worth refusing to start over: the copy runs unguarded.
            std::fprintf(stderr, "zelkat: cannot guard against a second copy: %s\n",
                         TerminalText(claim.error.text).c_str());
            break;
    }
    return claim;
}
