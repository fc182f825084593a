#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "run/ContentsRun.h"

/// The status texts of a run, as the window shows them (UTF-8).
namespace RunText {
inline const char* const kReading = "ファイル読込中...";
inline const char* const kDone = "HTML目次ファイル(zel_index.html)生成完了\n";
inline const char* const kFailed = "HTML目次生成失敗";
inline const char* const kBusy = "現在取り込み中です。完了まで次の操作はお待ち下さい";
inline const char* const kSecondCopy = "複数起動は出来ません";
/// After a page, when the desktop has no program for folders but this one.
inline const char* const kFolderNotOpened =
    "フォルダを開くプログラムが設定されていないため、フォルダは開きませんでした";
}  // namespace RunText

/// The progress text for entry `done` of `total` (total above zero): the
/// percentage with two decimals.
std::string ProgressText(std::size_t done, std::size_t total);

/// The progress texts a window shows, each once: a rounding tie may let
/// two steps in a row through the pacer that show the same text.
class ProgressTextOnce {
  public:
    /// The text for `done` of `total`, or none when it is the last one given.
    std::optional<std::string> Next(std::size_t done, std::size_t total);

  private:
    std::string last;
};

/// The text a run ends with: the success text when the page was written,
/// the failure text for every other ending, so the status never goes on
/// saying that the folder is being read.
const char* EndingText(RunOutcome outcome);

/// Tells which progress steps change the shown percentage, without
/// formatting a text for each: most entries of a large run leave it as it
/// was, and formatting would cost more than the entry.
class ProgressPacer {
  public:
    /// True when the text for `done` of `total` may differ from the last one
    /// this pacer let through (always for the first).
    bool Changes(std::size_t done, std::size_t total);

  private:
    bool lastKnown = false;
    std::uint64_t lastHundredths = 0;
};
