#include "window/FailureReason.h"

#include <string>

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
    {FailureKind::NameUnreachable, "「{}」の行き先を調べられません"},
    {FailureKind::TooManyEntries, "フォルダ「{}」は項目が多すぎて目次にできません"},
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
const char* const kPartly = "一部のフォルダやファイルを読めませんでした";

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

// What failed and why, with how many more there were.
std::string Failure(const Error& error, Naming naming) {
    const std::string what = WhatFailed(error, naming);
    // A failure of no known kind is told in the system's own words.
    std::string text = what.empty() ? error.text : what;
    const std::string reason = what.empty() ? std::string() : SystemReason(error);
    if (!reason.empty()) text += "（" + reason + "）";
    if (error.count > 1) text += "、ほか" + std::to_string(error.count - 1) + "件";
    return text;
}

}  // namespace

std::string Text(const Result<RunOutcome>& result, Naming naming) {
    switch (result.outcome) {
        case RunOutcome::PageWritten:
            // A page written without what could not be read says so: on
            // the window's short line the first one's name and how many
            // more there were, in the whole text what each failed on.
            if (result.error.Empty()) return {};
            if (naming == Naming::WholePath)
                return std::string(kPartly) + "：" + Failure(result.error, naming);
            return std::string(kPartly) + "（「" + LastName(result.error.path) + "」" +
                   (result.error.count > 1 ? "ほか" + std::to_string(result.error.count - 1) + "件"
                                           : std::string()) +
                   "）";
        case RunOutcome::Stopped:
            return kStopped;
        case RunOutcome::Failed:
            break;
    }
    return Failure(result.error, naming);
}

}  // namespace FailureReason
