#include "window/FailureReason.h"

namespace FailureReason {

namespace {

// What failed; "{}" stands for the file or folder at fault.
struct KindText {
    FailureKind kind;
    const char* text;
};
const KindText kKindTexts[] = {
    {FailureKind::PathMissing, "フォルダ「{}」を開けません"},
    {FailureKind::FolderEmpty, "フォルダ「{}」に目次にするファイルがありません"},
    {FailureKind::FolderUnlisted, "フォルダ「{}」の中を読めません"},
    {FailureKind::PageUnreadable, "ファイル「{}」を読めません"},
    {FailureKind::PageUnwritable, "「{}」に目次を書き込めません"},
    {FailureKind::PageUnreplaceable, "「{}」を新しい目次に置き換えられません"},
    {FailureKind::NoThread, "処理を始められません"},
};

// The system's reason, in brackets after what failed.
struct CauseText {
    SystemCause cause;
    const char* text;
};
const CauseText kCauseTexts[] = {
    {SystemCause::NotFound, "見つかりません"},
    {SystemCause::NoPermission, "アクセス権がありません"},
    {SystemCause::InUse, "他のプログラムが使用中です"},
    {SystemCause::DiskFull, "ディスクがいっぱいです"},
};

const char* const kStopped = "ユーザーの操作で中断しました";

// The last name of `path`, or `path` itself when it has none (a root).
std::string LastName(const std::string& path) {
    std::string::size_type end = path.find_last_not_of("/\\");
    if (end == std::string::npos) return path;
    const std::string::size_type slash = path.find_last_of("/\\", end);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1,
                                         end - (slash == std::string::npos ? 0 : slash + 1) + 1);
    // "C:" is a drive's root: the whole path names it better.
    return name.size() == 2 && name[1] == ':' ? path : name;
}

std::string WhatFailed(const Error& error, Naming naming) {
    for (const KindText& entry : kKindTexts) {
        if (entry.kind != error.kind) continue;
        std::string text = entry.text;
        const std::string::size_type at = text.find("{}");
        if (at != std::string::npos)
            text.replace(at, 2, naming == Naming::NameOnly ? LastName(error.path) : error.path);
        return text;
    }
    return {};
}

std::string SystemReason(const Error& error) {
    for (const CauseText& entry : kCauseTexts)
        if (entry.cause == error.cause) return entry.text;
    return error.cause == SystemCause::None ? std::string() : error.reason;
}

}  // namespace

std::string Text(const Result<RunOutcome>& result, Naming naming) {
    switch (result.outcome) {
        case RunOutcome::PageWritten:
            return {};
        case RunOutcome::Stopped:
            return kStopped;
        case RunOutcome::Failed:
            break;
    }
    const std::string what = WhatFailed(result.error, naming);
    // A failure of no known kind is told in the system's own words.
    if (what.empty()) return result.error.text;
    const std::string reason = SystemReason(result.error);
    return reason.empty() ? what : what + "（" + reason + "）";
}

}  // namespace FailureReason
