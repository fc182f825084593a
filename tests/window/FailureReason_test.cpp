// The Japanese reason a window gives for each way a run can end without a
// page: what failed, the file or folder at fault and the system's reason.
#include "window/FailureReason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FailureReason::Naming;

Result<RunOutcome> Failed(FailureKind kind, std::string path, SystemCause cause,
                          std::string reason = "the system's text") {
    return {RunOutcome::Failed,
            Error{kind, std::move(path), cause, std::move(reason), "the English message"}};
}

TEST(FailureReason, EachEndingHasItsOwnJapaneseReasonNamingTheFileOrFolder) {
    const struct {
        Result<RunOutcome> result;
        const char* wholePath;
        const char* nameOnly;
    } cases[] = {
        {{RunOutcome::PageWritten, {}}, "", ""},
        {{RunOutcome::Stopped, {}}, "ユーザーの操作で中断しました", "ユーザーの操作で中断しました"},
        {Failed(FailureKind::FolderEmpty, "/home/u/空", SystemCause::None),
         "フォルダ「/home/u/空」に目次にするファイルがありません",
         "フォルダ「空」に目次にするファイルがありません"},
        {Failed(FailureKind::PathMissing, "/home/u/gone/", SystemCause::NotFound),
         "フォルダ「/home/u/gone/」を開けません（見つかりません）",
         "フォルダ「gone」を開けません（見つかりません）"},
        {Failed(FailureKind::FolderUnlisted, "/s/locked", SystemCause::NoPermission),
         "フォルダ「/s/locked」の中を読めません（アクセス権がありません）",
         "フォルダ「locked」の中を読めません（アクセス権がありません）"},
        {Failed(FailureKind::PageUnreadable, "C:\\site\\a.html", SystemCause::InUse),
         "ファイル「C:\\site\\a.html」を読めません（他のプログラムが使用中です）",
         "ファイル「a.html」を読めません（他のプログラムが使用中です）"},
        {Failed(FailureKind::PageUnreadable, "/s/a.html", SystemCause::NoPermission),
         "ファイル「/s/a.html」を読めません（アクセス権がありません）",
         "ファイル「a.html」を読めません（アクセス権がありません）"},
        {Failed(FailureKind::PageUnwritable, "/s/zel_index.html", SystemCause::DiskFull),
         "「/s/zel_index.html」に目次を書き込めません（ディスクがいっぱいです）",
         "「zel_index.html」に目次を書き込めません（ディスクがいっぱいです）"},
        {Failed(FailureKind::PageUnreplaceable, "/s/zel_index.html", SystemCause::NoPermission),
         "「/s/zel_index.html」を新しい目次に置き換えられません（アクセス権がありません）",
         "「zel_index.html」を新しい目次に置き換えられません（アクセス権がありません）"},
        // A reason without words of its own is the system's text.
        {Failed(FailureKind::PageUnreadable, "/s/b.html", SystemCause::Other, "I/O error"),
         "ファイル「/s/b.html」を読めません（I/O error）",
         "ファイル「b.html」を読めません（I/O error）"},
        {Failed(FailureKind::NoThread, "", SystemCause::Other, "Resource unavailable"),
         "処理を始められません（Resource unavailable）",
         "処理を始められません（Resource unavailable）"},
        // A root names itself; so does a drive.
        {Failed(FailureKind::FolderEmpty, "/", SystemCause::None),
         "フォルダ「/」に目次にするファイルがありません",
         "フォルダ「/」に目次にするファイルがありません"},
        {Failed(FailureKind::FolderEmpty, "Z:\\", SystemCause::None),
         "フォルダ「Z:\\」に目次にするファイルがありません",
         "フォルダ「Z:\\」に目次にするファイルがありません"},
        // A page written without what could not be read: the first of them
        // and how many more; on the short line only its name.
        {{RunOutcome::PageWritten,
          Error{FailureKind::FolderUnlisted, "/s/kyoto", SystemCause::NoPermission, "denied",
                "cannot list folder /s/kyoto: denied", 3}},
         "一部のフォルダやファイルを読めませんでした：フォルダ「/s/kyoto」の中を読めません（アク"
         "セス権がありません）、ほか2件",
         "一部のフォルダやファイルを読めませんでした（「kyoto」ほか2件）"},
        {{RunOutcome::PageWritten, Error{FailureKind::NameUnreachable, "/s/peek",
                                         SystemCause::NoPermission, "denied", "x", 1}},
         "一部のフォルダやファイルを読めませんでした：「/s/peek」の行き先を調べられません（アク"
         "セス権がありません）",
         "一部のフォルダやファイルを読めませんでした（「peek」）"},
        // With --strict they fail the run.
        {{RunOutcome::Failed, Error{FailureKind::FolderUnlisted, "/s/kyoto", SystemCause::Other,
                                    "Input/output error", "x", 2}},
         "フォルダ「/s/kyoto」の中を読めません（Input/output error）、ほか1件",
         "フォルダ「kyoto」の中を読めません（Input/output error）、ほか1件"},
        {Failed(FailureKind::TooManyEntries, "/", SystemCause::None),
         "フォルダ「/」は項目が多すぎて目次にできません",
         "フォルダ「/」は項目が多すぎて目次にできません"},
        // A failure of no known kind is told in the system's own words.
        {Failed(FailureKind::Other, "", SystemCause::None), "the English message",
         "the English message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wholePath);
        EXPECT_EQ(FailureReason::Text(c.result, Naming::WholePath), c.wholePath);
        EXPECT_EQ(FailureReason::Text(c.result, Naming::NameOnly), c.nameOnly);
    }
}

}  // namespace
