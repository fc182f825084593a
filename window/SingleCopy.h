#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/SingleInstance.h"

/// How a start of the window program goes on after its claim of the one
/// running copy (see ClaimTheOnlyCopy).
enum class CopyStart {
    Runs,        ///< this copy runs: it holds the claim, or the claim cannot be checked
    HandedOver,  ///< the running copy took this start's folder (or came to the front)
    Refused,     ///< another copy runs and took nothing: this one ends with ExitStatus::kNoPage
};

/// Claims, in `instance`, the one running copy of the window program for
/// `programFileName`. When another copy holds it, `handOver` gives it this
/// start's folder (see HandOver); when it is not taken, this copy says so on
/// the standard error and with `showMessage` (a message box). When the
/// claim cannot be checked, the copy goes on unguarded and says why on the
/// standard error.
CopyStart ClaimTheOnlyCopy(SingleInstance& instance, const std::string& programFileName,
                           const std::function<bool()>& handOver,
                           const std::function<void(const std::string& text)>& showMessage);

/// What a second start hands to the running copy: a message that names its
/// folder argument, made absolute against the second start's own current
/// folder, or no folder (then the running copy only comes to the front).
namespace HandOver {

/// The longest message a copy takes; anything longer is not one.
inline constexpr std::size_t kLongestMessage = 64 * 1024;

/// The message for a start with `argument` (file-system bytes; empty: none).
std::string MessageFor(const std::string& argument);

/// The folder that `message` names (empty for none); false when `message`
/// is not a hand-over message at all. The folder is a path from another
/// process, to be checked like a drop.
bool FolderIn(const std::string& message, std::string& folder);

}  // namespace HandOver
