// The run's status line and title count as the window words them, and the time left they estimate,
// on a clock the tests move by hand.
#include "bar_captions.h"
#include "main_window.h"
#include "qt_printers.h"
#include "run_status.h"
#include "time_left.h"

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// Checks how a run's counts become its status line, title count and bar captions, and how the time
// left is estimated. The arithmetic and its wording are tested first on plain numbers, then as the
// tail of the line RunStatus builds. RunStatus is driven in the order of a run: Begin, Show with
// each new set of counts, SetPaused around a pause, End; Line and TitleCount are read between
// these calls. It takes the time from a function given to its constructor, so a test moves the
// clock and then calls Show to change the estimate without waiting. The captions and the window
// title are plain functions of the values passed in.
TEST(MinutesLeft, NeedsFiveCardsThenRoundsToTheNearestMinute)
{
    const struct {
        int done, left;
        std::int64_t elapsedMs;
        // Empty means no estimate can be made yet, which differs from 0: that is a real estimate
        // of under half a minute, or nothing left to load.
        std::optional<int> minutes;
    } cases[] = {
        {0, 100, 0, std::nullopt},
        {4, 100, 40000, std::nullopt},            // too few cards to tell the pace
        {5, 100, 50000, 17},                      // 10 s a card: 1000 s = 16.7 min
        {5, 3, 50000, 1},                         // 30 s: half a minute rounds up
        {5, 2, 50000, 0},                         // 20 s: under half a minute
        {10, 0, 90000, 0},                        // nothing left
        {120, 1880, 720000, 188},                 // 6 s a card
        {200000, 1000000, 3600000LL * 24, 7200},  // a day's walk: no overflow on the way
    };
    // The last row multiplies out to 86,400,000 ms × 1,000,000 cards = 8.64e13, far past 32 bits;
    // divided by 200,000 cards it is 432,000 s, or 7200 min.
    for (const auto& c : cases) {
        EXPECT_EQ(MinutesLeft(c.done, c.left, c.elapsedMs), c.minutes)
            << c.done << " done, " << c.left << " left in " << c.elapsedMs << " ms";
    }
}

TEST(MinutesLeft, TextSaysAboutSoManyMinutesOrLessThanOne)
{
    // The number is put in as it is; only 0 has its own wording, since "около 0 мин" would tell
    // the user nothing.
    EXPECT_EQ(TimeLeftText(12), QStringLiteral("осталось около 12 мин"));
    EXPECT_EQ(TimeLeftText(1), QStringLiteral("осталось около 1 мин"));
    EXPECT_EQ(TimeLeftText(0), QStringLiteral("осталось меньше минуты"));
}

// Holds a run already begun and the clock it reads. A test adds to nowMs_ before a call to let
// working time or a pause go by.
class RunStatusTest : public ::testing::Test {
protected:
    // The function captures this, not the value, so later changes to nowMs_ are seen by status_.
    RunStatusTest() : status_([this] { return nowMs_; }) { status_.Begin(); }

    // Leaves the search numbers at their defaults, so the lines expected in these tests carry no
    // "Поиск" part.
    static RunCounts Counts(int collected, int givenUp, int page, int pages = 40, int expected = 2000)
    {
        return {.collected = collected,
                .givenUpCards = givenUp,
                .givenUpPages = 0,
                .page = page,
                .pages = pages,
                .expectedVacancies = expected};
    }

    // Declared before status_ so that it has its value before anything can read the clock. It
    // starts away from zero, so an estimate that took the clock's reading for the time elapsed
    // would come out wrong.
    std::int64_t nowMs_ = 1000000;
    RunStatus status_;
};

TEST_F(RunStatusTest, SaysNothingUntilTheResultPagesAreCounted)
{
    EXPECT_TRUE(status_.Line().isEmpty());
    EXPECT_TRUE(status_.TitleCount().isEmpty());
    // It is the missing pages that keep both texts empty: a total of 0 with pages known still
    // gives a line, as the search reporting no number shows.
    status_.Show(Counts(0, 0, 0, 0, 0));  // signing in: nothing counted yet
    EXPECT_TRUE(status_.Line().isEmpty());
    EXPECT_TRUE(status_.TitleCount().isEmpty());
}

TEST_F(RunStatusTest, CountsCollectedGivenUpAndThePageThenTheTimeLeft)
{
    status_.Show(Counts(0, 0, 1));
    EXPECT_EQ(status_.Line(), QStringLiteral("Страница 1 из 40 · собрано 0 из 2\u00A0000"));
    EXPECT_EQ(status_.TitleCount(), QStringLiteral("0 из 2\u00A0000"));

    nowMs_ += 24000;
    status_.Show(Counts(4, 0, 1));
    EXPECT_EQ(status_.Line(), QStringLiteral("Страница 1 из 40 · собрано 4 из 2\u00A0000")) << "four cards tell no pace";

    nowMs_ += 6000;  // five cards in 30 s: 6 s a card, 1995 left
    status_.Show(Counts(4, 1, 1));
    // 1995 cards at 6 s are 11,970 s = 199.5 min, rounded up to 200. The card given up counts as
    // done, both for the pace and for what is left, but not as collected.
    EXPECT_EQ(status_.Line(),
              QStringLiteral("Страница 1 из 40 · собрано 4 из 2\u00A0000 · пропущено: 1 · осталось около 200 мин"));
    EXPECT_EQ(status_.TitleCount(), QStringLiteral("4 из 2\u00A0000"));
}

TEST_F(RunStatusTest, PausesAndResumedRowsAreLeftOutOfThePace)
{
    // The first Show after Begin sets what the pace is measured from. Were the 100 rows taken as
    // loaded now, 110 cards in a minute would leave 50 cards about 27 s, and the line would say
    // less than a minute.
    status_.Show(Counts(100, 0, 1, 40, 160));  // 100 resumed rows: collected, but not loaded now
    nowMs_ += 60000;
    status_.SetPaused(true);
    nowMs_ += 3600000;  // an hour's pause
    status_.SetPaused(false);
    // 60 s for 10 cards is 6 s a card, so 50 cards take 300 s. With the hour's pause counted it
    // would be 305 min.
    status_.Show(Counts(110, 0, 2, 40, 160));  // 10 cards in a minute of work, 50 left
    EXPECT_TRUE(status_.Line().endsWith(QStringLiteral(" · осталось около 5 мин"))) << status_.Line().toStdString();

    // This pause is still open when the counts are shown, so the working time has to stop at its
    // start, not be corrected on resuming. Counting the ten minutes would give 55 min.
    status_.SetPaused(true);  // counts shown during a pause: its time is not counted either
    nowMs_ += 600000;
    status_.Show(Counts(110, 0, 2, 40, 160));
    EXPECT_TRUE(status_.Line().endsWith(QStringLiteral(" · осталось около 5 мин"))) << status_.Line().toStdString();
}

TEST_F(RunStatusTest, TheEndKeepsTheCountsAndDropsTheTitleCountPageAndTimeLeft)
{
    status_.Show(Counts(6, 0, 1));
    nowMs_ += 5000;
    // One card is left: 2000 less 1997 collected and 2 given up. The page given up is only named
    // in brackets and takes nothing off that number.
    status_.Show(RunCounts{
        .collected = 1997, .givenUpCards = 2, .givenUpPages = 1, .page = 40, .pages = 40, .expectedVacancies = 2000});
    EXPECT_EQ(status_.Line(),
              QStringLiteral(
                  "Страница 40 из 40 · собрано 1\u00A0997 из 2\u00A0000 · пропущено: 2 (страниц: 1) · осталось меньше минуты"));
    status_.End();
    EXPECT_EQ(status_.Line(), QStringLiteral("Собрано 1\u00A0997 из 2\u00A0000 · пропущено: 2 (страниц: 1)"));
    EXPECT_TRUE(status_.TitleCount().isEmpty());

    // Begin alone clears the ended run's line, before any new counts are shown.
    status_.Begin();  // the next run starts afresh
    EXPECT_TRUE(status_.Line().isEmpty());
}

// A run of new vacancies only says at its end when it found none, rather than "собрано новых 0",
// which reads like a failure; a run stopped or with gaps does not say it.
TEST_F(RunStatusTest, ARunOfNewVacanciesThatFoundNoneSaysSo)
{
    const struct {
        const char* name;
        int collected, givenUp;
        // "Новых вакансий нет" needs all three: nothing collected, nothing given up and the list
        // walked to its end. The third row is walked whole, yet its lost card might have been new,
        // so it keeps the counts.
        bool walkedWhole;
        QString line;
    } cases[] = {
        {"walked, none new", 0, 0, true, QStringLiteral("Новых вакансий нет")},
        {"stopped before any", 0, 0, false, QStringLiteral("Собрано новых 0 из 30")},
        {"a card given up", 0, 1, true, QStringLiteral("Собрано новых 0 из 30 · пропущено: 1")},
        {"some new", 3, 0, true, QStringLiteral("Собрано новых 3 из 30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same status_ serves every row, so Begin must drop the previous row's counts as well
        // as turn on the wording for new vacancies.
        status_.Begin(true);
        status_.Show(RunCounts{.collected = c.collected, .givenUpCards = c.givenUp, .page = 3, .pages = 3,
                               .expectedVacancies = 30});
        status_.End(c.walkedWhole);
        EXPECT_EQ(status_.Line(), c.line);
    }
}

TEST_F(RunStatusTest, ASearchReportingNoNumberCountsWithoutATotalOrTimeLeft)
{
    status_.Show(Counts(0, 0, 1, 3, 0));
    nowMs_ += 60000;
    // Nine cards in a minute are enough for a pace, but without a total there is no telling how
    // many are left.
    status_.Show(Counts(9, 0, 2, 3, 0));
    EXPECT_EQ(status_.Line(), QStringLiteral("Страница 2 из 3 · собрано 9"));
    EXPECT_EQ(status_.TitleCount(), QStringLiteral("9"));
}

// Where the run is, as the line, the title and the page bar word it: the search when the run has
// several (its pages counted afresh), new vacancies counted as such, thousands apart.
TEST(ProgressTexts, NameTheSearchThePageAndWhatIsCounted)
{
    const struct {
        const char* name;
        RunCounts counts;
        // Changes the line and the title only. PageBarCaption is not given it, so the bar reads
        // the same in both kinds of run.
        bool onlyNew;
        QString line, title, pageBar;
    } cases[] = {
        {"one search", {.collected = 120, .page = 3, .pages = 40, .expectedVacancies = 2000, .search = 1, .searches = 1},
         false, QStringLiteral("Страница 3 из 40 · собрано 120 из 2\u00A0000"), QStringLiteral("120 из 2\u00A0000"),
         QStringLiteral("страницы 3 из 40")},
        {"the second of three",
         {.collected = 1384, .page = 25, .pages = 151, .expectedVacancies = 3000, .search = 2, .searches = 3}, false,
         QStringLiteral("Поиск 2 из 3 · страница 25 из 151 · собрано 1\u00A0384 из 3\u00A0000"),
         QStringLiteral("поиск 2 из 3 · 1\u00A0384 из 3\u00A0000"), QStringLiteral("поиск 2 из 3 · страницы 25 из 151")},
        {"the next search's first page",
         {.collected = 3012, .page = 1, .pages = 4, .expectedVacancies = 60, .search = 2, .searches = 2}, false,
         QStringLiteral("Поиск 2 из 2 · страница 1 из 4 · собрано 3\u00A0012 из 60"), QStringLiteral("поиск 2 из 2 · 3\u00A0012 из 60"),
         QStringLiteral("поиск 2 из 2 · страницы 1 из 4")},
        {"new vacancies only",
         {.collected = 37, .page = 2, .pages = 151, .expectedVacancies = 3000, .search = 1, .searches = 1}, true,
         QStringLiteral("Страница 2 из 151 · собрано новых 37 из 3\u00A0000"), QStringLiteral("новых 37 из 3\u00A0000"),
         QStringLiteral("страницы 2 из 151")},
        {"none new yet, two searches",
         {.collected = 0, .page = 1, .pages = 2, .expectedVacancies = 0, .search = 1, .searches = 2}, true,
         QStringLiteral("Поиск 1 из 2 · страница 1 из 2 · собрано новых 0"), QStringLiteral("поиск 1 из 2 · новых 0"),
         QStringLiteral("поиск 1 из 2 · страницы 1 из 2")},
        {"a million", {.collected = 1234567, .page = 1, .pages = 1, .search = 1, .searches = 1}, false,
         QStringLiteral("Страница 1 из 1 · собрано 1\u00A0234\u00A0567"), QStringLiteral("1\u00A0234\u00A0567"),
         QStringLiteral("страницы 1 из 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still and Show is called once, so there is no pace and the lines end at
        // the counts.
        RunStatus status([] { return std::int64_t(0); });
        status.Begin(c.onlyNew);
        status.Show(c.counts);
        EXPECT_EQ(status.Line(), c.line);
        EXPECT_EQ(status.TitleCount(), c.title);
        EXPECT_EQ(PageBarCaption(BarState({c.counts.page, c.counts.pages}), c.counts), c.pageBar);
        status.End();
        // The first letter is left off to match both "Поиск" and "поиск".
        EXPECT_FALSE(status.Line().contains(QStringLiteral("оиск"))) << "a run ended is no longer on a search";
    }
}

TEST(ProgressTexts, TheVacancyBarSaysItCountsThePagesVacancies)
{
    EXPECT_EQ(VacancyBarCaption(BarState({12, 20})), QStringLiteral("вакансии на странице 12 из 20"));
    // A position past the end is shown as the last one: 25 of 20 reads 20 из 20.
    EXPECT_EQ(VacancyBarCaption(BarState({25, 20})), QStringLiteral("вакансии на странице 20 из 20"));
    EXPECT_EQ(VacancyBarCaption(BarState({})), QStringLiteral("вакансии на странице")) << "no page walked yet";
    EXPECT_EQ(PageBarCaption(BarState({}), {}), QStringLiteral("страницы списка"));
}

TEST(WindowTitle, AddsThePauseThenTheCount)
{
    const PauseState going;
    // Without seconds left the pause has no end of its own, so the title says only "пауза"; with
    // 28 it adds when the run goes on.
    const PauseState byHand{.paused = true, .secondsLeft = std::nullopt};
    const PauseState automatic{.paused = true, .secondsLeft = 28};
    const struct {
        PauseState pause;
        QString count, title;
    } cases[] = {
        {going, {}, QStringLiteral("Парсер Kadrum")},
        {going, QStringLiteral("120 из 2000"), QStringLiteral("Парсер Kadrum — 120 из 2000")},
        {byHand, {}, QStringLiteral("Парсер Kadrum — пауза")},
        {byHand, QStringLiteral("120 из 2000"), QStringLiteral("Парсер Kadrum — пауза — 120 из 2000")},
        {automatic, QStringLiteral("3"), QStringLiteral("Парсер Kadrum — пауза, продолжим через 28 с — 3")},
    };
    // The count goes in as given, after the pause, and an empty one adds no dash.
    for (const auto& c : cases) EXPECT_EQ(WindowTitle(c.pause, c.count), c.title);
}

}  // namespace
}  // namespace kadrum
