// What a run shows and how the program ends: the progress texts, the text a
// run ends with, which steps change the shown percentage, the exit status.
#include "run/RunTexts.h"

#include <gtest/gtest.h>

#include "run/ExitStatus.h"

namespace {

std::string Progress(const char* percent) {
    return std::string("HTML目次ファイル生成中...\n(") + percent + "%)";
}

TEST(RunTexts, ProgressShowsThePercentageWithTwoDecimals) {
    const struct {
        std::size_t done, total;
        const char* percent;
    } cases[] = {
        {0, 3, "0.00"},       {1, 3, "33.33"},          {2, 3, "66.67"},
        {3, 3, "100.00"},     {1, 8, "12.50"},          {7, 7, "100.00"},
        {1, 100000, "0.00"},  {99989, 100000, "99.99"}, {99999, 100000, "100.00"},
        {2, 1000000, "0.00"}, {1, 1, "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        EXPECT_EQ(ProgressText(c.done, c.total), Progress(c.percent));
    }
}

TEST(RunTexts, ARunEndsWithTheSuccessTextOnlyWhenThePageWasWritten) {
    EXPECT_STREQ(EndingText(RunOutcome::PageWritten), "HTML目次ファイル(zel_index.html)生成完了\n");
    EXPECT_STREQ(EndingText(RunOutcome::Stopped), "HTML目次生成失敗");
    EXPECT_STREQ(EndingText(RunOutcome::Failed), "HTML目次生成失敗");
}

TEST(RunTexts, ThePacerLetsThroughEveryChangeOfTheShownText) {
    for (const std::size_t total : {1u, 3u, 7u, 800u, 12345u, 200000u}) {
        SCOPED_TRACE(total);
        ProgressPacer pacer;
        std::string shown;
        std::size_t letThrough = 0;
        for (std::size_t done = 0; done <= total; ++done) {
            if (pacer.Changes(done, total)) {
                shown = ProgressText(done, total);
                ++letThrough;
            }
            ASSERT_EQ(shown, ProgressText(done, total)) << "at " << done;
        }
        // Hundredths of a per cent, each with at most one rounding tie.
        EXPECT_LE(letThrough, 2 * 10001u);
    }
}

TEST(RunTexts, EachProgressTextShowsOnceThoughTwoStepsRoundToIt) {
    // 8 of 20,000 is 0.04 %; 9 of 20,000 is the tie 0.045 %, which shows as
    // 0.04 % again (the nearest double lies below it).
    ProgressTextOnce texts;
    EXPECT_EQ(texts.Next(8, 20000), Progress("0.04"));
    EXPECT_EQ(texts.Next(9, 20000), std::nullopt);
    EXPECT_EQ(texts.Next(10, 20000), Progress("0.05"));
    EXPECT_EQ(texts.Next(10, 20000), std::nullopt);
}

TEST(ExitStatus, ACommandLineRunEndsWithWhatItCameTo) {
    const struct {
        RunOutcome outcome;
        bool partly;  // written without what could not be read
        int signal;
        int status;
    } cases[] = {
        {RunOutcome::PageWritten, false, 0, 0},
        {RunOutcome::PageWritten, true, 0, 3},
        {RunOutcome::Failed, false, 0, 1},
        {RunOutcome::Failed, true, 0, 1},
        {RunOutcome::Stopped, false, 0, 1},
        {RunOutcome::Stopped, false, 2, 130},
        {RunOutcome::Stopped, false, 15, 143},
        {RunOutcome::Failed, false, 1, 129},
        // A stop that came after the page took its place changes nothing.
        {RunOutcome::PageWritten, false, 2, 0},
        {RunOutcome::PageWritten, false, 1, 0},
        {RunOutcome::PageWritten, true, 2, 3},
    };
    for (const auto& c : cases) {
        Result<RunOutcome> result{c.outcome, {}};
        if (c.partly) result.error = PlainError(FailureKind::FolderUnlisted, "/a/b", "b unread");
        EXPECT_EQ(ExitStatusOfRun(result, c.signal), c.status)
            << static_cast<int>(c.outcome) << " signal " << c.signal;
    }
}

}  // namespace
