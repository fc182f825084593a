#include "window/SingleCopy.h"

#include <cstdio>

#include "platform/RunFolder.h"
#include "run/RunTexts.h"
#include "text/TerminalText.h"

namespace {

// Starts every hand-over message: a stray or older message is not one.
const std::string kMessageStart = "zelkat hand-over 1\n";

}  // namespace

CopyStart ClaimTheOnlyCopy(SingleInstance& instance, const std::string& programFileName,
                           const std::function<bool()>& handOver,
                           const std::function<void(const std::string& text)>& showMessage) {
    const Result<SingleInstance::Claim> claim = instance.Acquire(programFileName);
    switch (claim.outcome) {
        case SingleInstance::Claim::Owned:
            return CopyStart::Runs;
        case SingleInstance::Claim::HeldByAnother:
            // The running copy takes the folder and comes to the front.
            if (handOver()) return CopyStart::HandedOver;
            std::fprintf(stderr, "zelkat: %s\n", RunText::kSecondCopy);
            showMessage(RunText::kSecondCopy);
            return CopyStart::Refused;
        case SingleInstance::Claim::Unavailable:
            // Not worth refusing to start over: the copy runs unguarded.
            std::fprintf(stderr, "zelkat: cannot guard against a second copy: %s\n",
                         TerminalText(claim.error.text).c_str());
            break;
    }
    return CopyStart::Runs;
}

namespace HandOver {

std::string MessageFor(const std::string& argument) {
    std::string folder;
    // Made absolute here: the running copy has a current folder of its own.
    // A path where nothing is found goes as it is, and the running copy
    // says why; without a current folder a relative path names nothing.
    if (!argument.empty()) ResolveRunFolder(argument, folder);
    return kMessageStart + folder;
}

bool FolderIn(const std::string& message, std::string& folder) {
    folder.clear();
    if (message.size() > kLongestMessage ||
        message.compare(0, kMessageStart.size(), kMessageStart) != 0)
        return false;
    const std::string named = message.substr(kMessageStart.size());
    // No file system has a name with a NUL byte in it.
    if (named.find('\0') != std::string::npos) return false;
    folder = named;
    return true;
}

}  // namespace HandOver
