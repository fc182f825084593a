#pragma once

#include <string>
#include <utility>

/// How an operation that can fail for an expected reason ended: `outcome`
/// says what happened, and for a failure `error` names the file or folder at
/// fault and the system's reason. The core reports every expected failure
/// this way; it never throws for one and never exits.
template <typename Outcome>
struct Result {
    Outcome outcome{};
    std::string error;  ///< empty unless the outcome is a failure

    bool Is(Outcome expected) const { return outcome == expected; }
};

/// The outcome of an operation that either does its work or fails.
enum class Success { Done, Failed };

/// The result of an operation that either does its work or fails.
using Status = Result<Success>;

inline Status Succeeded() { return {}; }
inline Status Failure(std::string error) { return {Success::Failed, std::move(error)}; }
