#pragma once

#include <functional>
#include <string>

#include "platform/SingleInstance.h"

/// Claims, in `instance`, the one running copy of the window program for
/// `programFileName`. A second copy says so on the standard error and with
/// `showMessage` (a message box), and is to end with ExitStatus::kNoPage.
/// When the claim cannot be checked, the copy goes on unguarded and says why
/// on the standard error.
Result<SingleInstance::Claim> ClaimTheOnlyCopy(
    SingleInstance& instance, const std::string& programFileName,
    const std::function<void(const std::string& text)>& showMessage);
