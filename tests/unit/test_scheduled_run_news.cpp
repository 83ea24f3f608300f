// The news of the daily schedule's last run: which run it is about, whether the schedule missed its
// time, and the words for how many new vacancies.
#include "qt_printers.h"
#include "run/scheduled_run_news.h"

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// Checks the wording and the choice of news about scheduled runs against a fixed present moment,
// so no result depends on the real clock. NewVacanciesCount and WhenSaid are tested alone as text
// helpers. LastScheduledRunNews is given lists of runs made by MadeRun, newest first, with an
// optional due time, and must return nothing, news of a run, or news that the schedule did not
// run.
const QDateTime kNow(QDate(2026, 12, 18), QTime(10, 0));
const QDateTime kDue(QDate(2026, 12, 18), QTime(8, 0));

RecordedRun MadeRun(const QDateTime& started, bool scheduled, RunEnding ending = RunEnding::Finished, int delivered = 5)
{
    RecordedRun run;
    run.started = started;
    run.ended = started.addSecs(600);
    run.scheduled = scheduled;
    run.ending = ending;
    run.delivered = delivered;
    return run;
}

TEST(ScheduledRunNews, CountsNewVacanciesInRussianNumberForms)
{
    // The last two digits are looked at before the last one: 11, 12, 14 and 111 take the form of
    // 5, although 21 and 101 take the form of 1 and 22 and 1004 that of 2.
    const std::pair<int, const char*> cases[] = {
        {0, "0 новых вакансий"},   {1, "1 новая вакансия"},    {2, "2 новые вакансии"},   {4, "4 новые вакансии"},
        {5, "5 новых вакансий"},   {11, "11 новых вакансий"},  {12, "12 новых вакансий"}, {14, "14 новых вакансий"},
        {21, "21 новая вакансия"}, {22, "22 новые вакансии"},  {37, "37 новых вакансий"}, {111, "111 новых вакансий"},
        {101, "101 новая вакансия"}, {1004, "1004 новые вакансии"},
    };
    for (const auto& [count, words] : cases) EXPECT_EQ(NewVacanciesCount(count), QString::fromUtf8(words)) << count;
}

TEST(ScheduledRunNews, SaysTheDayAsTodayYesterdayOrItsDate)
{
    EXPECT_EQ(WhenSaid(kDue, kNow), "сегодня в 08:00");
    EXPECT_EQ(WhenSaid(kDue.addDays(-1), kNow), "вчера в 08:00");
    // Two days back plus 125 seconds is 16 December, 08:02:05; the seconds are dropped, not
    // rounded up.
    EXPECT_EQ(WhenSaid(kDue.addDays(-2).addSecs(125), kNow), "16.12 в 08:02");
}

// The newest run the schedule started is told, runs started by hand after it passed over; a due
// time with no scheduled run since says that the schedule did not run.
TEST(ScheduledRunNews, TellsTheNewestScheduledRunOrThatTheScheduleMissedItsTime)
{
    // Started at 09:50, after the scheduled run of 08:00:20, so it heads the lists and has to be
    // passed over.
    const RecordedRun byHand = MadeRun(kNow.addSecs(-600), false);
    const RecordedRun scheduledToday = MadeRun(kDue.addSecs(20), true, RunEnding::Finished, 37);
    const RecordedRun scheduledYesterday = MadeRun(kDue.addDays(-1), true, RunEnding::Refused);
    // A run begun 30 seconds before the due time still answers it, while one a day earlier does
    // not and gives NotRun. With nothing due, yesterday's run is still told, and its Refused
    // ending decides the kind.
    const struct {
        const char* name;
        QList<RecordedRun> runs;
        std::optional<QDateTime> due;
        std::optional<ScheduledRunNews::Kind> kind;
        std::optional<RecordedRun> about;
    } cases[] = {
        {"no runs, nothing due", {}, std::nullopt, std::nullopt, std::nullopt},
        {"by hand only", {byHand}, std::nullopt, std::nullopt, std::nullopt},
        {"scheduled under one by hand", {byHand, scheduledToday, scheduledYesterday}, kDue,
         ScheduledRunNews::Kind::NewVacancies, scheduledToday},
        {"started a little before its time", {MadeRun(kDue.addSecs(-30), true)}, kDue, ScheduledRunNews::Kind::NewVacancies,
         MadeRun(kDue.addSecs(-30), true)},
        {"only yesterday's, today's due", {byHand, scheduledYesterday}, kDue, ScheduledRunNews::Kind::NotRun, std::nullopt},
        {"nothing ever ran", {}, kDue, ScheduledRunNews::Kind::NotRun, std::nullopt},
        {"yesterday's, nothing due since", {scheduledYesterday}, std::nullopt, ScheduledRunNews::Kind::Refused,
         scheduledYesterday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ScheduledRunNews> news = LastScheduledRunNews(c.runs, c.due, kNow);
        // Must be an ASSERT: the lines below dereference both optionals, which is valid when they
        // agree on having a value.
        ASSERT_EQ(news.has_value(), c.kind.has_value());
        if (!news) continue;
        EXPECT_EQ(news->kind, *c.kind);
        // NotRun has no run to point to, so an empty optional is expected there.
        EXPECT_EQ(news->run, c.about);
    }
    // The time in the text is that of the missed due time, not of yesterday's run, the one run in
    // the list.
    EXPECT_EQ(LastScheduledRunNews({scheduledYesterday}, kDue, kNow)->text,
              "Сбор по расписанию сегодня в 08:00 не состоялся: компьютер был выключен или программа не смогла "
              "запуститься");
}

}  // namespace
}  // namespace kadrum
