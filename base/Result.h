#pragma once

#include <cstddef>
#include <string>
#include <utility>

/// What a failure was about, so that a front end can say it in its own words.
enum class FailureKind {
    Other,              ///< nothing more to say than the text
    PathMissing,        ///< the folder or file named for a run cannot be found
    FolderEmpty,        ///< the folder of a run has nothing to list
    FolderUnlisted,     ///< a folder cannot be listed
    PageUnreadable,     ///< a page cannot be opened or read for its title
    PageUnwritable,     ///< the contents page cannot be created or written
    PageUnreplaceable,  ///< the finished contents page cannot take the old one's place
    NoThread,           ///< the system gives no more threads
    NameUnreachable,    ///< where a name of a folder leads cannot be looked up
    TooManyEntries,     ///< the tree holds more entries than a run takes
};

/// The system's reason for a failure, as one of the few causes a user is
/// told about in words of their own; the system's text says the rest.
enum class SystemCause {
    None,          ///< the system had no part in it
    NotFound,      ///< no such file or folder
    NoPermission,  ///< the user may not do it (also a read-only file or disk)
    InUse,         ///< another program holds the file
    DiskFull,      ///< no room left on the disk (or the user's quota)
    Other,         ///< any other reason: see the system's text
};

/// Why an operation failed: what failed, the file or folder at fault, the
/// system's reason, and the whole message in English, as the batch mode
/// prints it. Empty (no text) when nothing failed.
struct Error {
    FailureKind kind = FailureKind::Other;
    std::string path;  ///< the file or folder at fault; empty when none is
    SystemCause cause = SystemCause::None;
    std::string reason;  ///< the system's own text for the cause
    std::string text;    ///< the whole message, naming the path and the reason
    /// How many failures of a run it stands for: it is the first of them,
    /// the others are told one by one where they can be.
    std::size_t count = 1;

    bool Empty() const { return text.empty(); }
};

/// A failure that the system had no part in, told by `text` alone.
inline Error PlainError(FailureKind kind, std::string path, std::string text) {
    return Error{kind, std::move(path), SystemCause::None, {}, std::move(text), 1};
}

/// How an operation that can fail for an expected reason ended: `outcome`
/// says what happened, and for a failure `error` says why. The core reports
/// every expected failure this way; it never throws for one and never exits.
template <typename Outcome>
struct Result {
    Outcome outcome{};
    Error error;  ///< empty unless the outcome is a failure

    bool Is(Outcome expected) const { return outcome == expected; }
};

/// The outcome of an operation that either does its work or fails.
enum class Success { Done, Failed };

/// The result of an operation that either does its work or fails.
using Status = Result<Success>;

inline Status Succeeded() { return {}; }
inline Status Failure(Error error) { return {Success::Failed, std::move(error)}; }
