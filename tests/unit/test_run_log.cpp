// The run log: entries stamped by its clock, announced as they come, shown and saved line by line;
// and the texts a run decides on (the pause line, whether a failure pauses).
#include "files/log_line.h"
#include "run/run_bridge.h"
#include "run/run_log.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// Runs a RunLog on a clock the test sets by hand and compares its entries, printed lines and
// signals with fixed values. The fixture gives each log test a fresh log whose clock starts at
// kFirst. Expected event lines are built through At, so these tests pin where a time stamp appears
// but not how it is spelled. PauseLine is checked apart from the log, by a table of milliseconds
// and finished sentences.
const QDateTime kFirst(QDate(2026, 12, 15), QTime(9, 5, 7));

// The line of an event logged at `when` (the date-time text itself is the log line's own test).
QString At(const QDateTime& when, const QString& text) { return FormatLogLine(when, text); }

class RunLogTest : public ::testing::Test {
protected:
    QDateTime now_ = kFirst;
    // The clock reads now_ whenever the log asks, so assigning now_ moves time for later entries.
    // now_ is declared first and so is initialised before log_ and outlives it.
    RunLog log_{[this] { return now_; }};
};

TEST_F(RunLogTest, EventsCarryTheClocksTimeAndNotesNone)
{
    log_.AddEvent(QStringLiteral("Заходим на сайт"));
    now_ = now_.addSecs(3);
    log_.AddNote(QStringLiteral("Задайте ссылку"));
    log_.AddEvent(QStringLiteral("Авторизуемся..."));

    const QList<LogEntry>& entries = log_.Entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].time, QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    EXPECT_EQ(entries[1].kind, LogEntry::Kind::Note);
    // A note is told from an event by an invalid time, which is why its line below is the bare
    // text.
    EXPECT_FALSE(entries[1].time.isValid());
    EXPECT_EQ(entries[2].time, QDateTime(QDate(2026, 12, 15), QTime(9, 5, 10)));
    EXPECT_LT(entries[0].id, entries[1].id);
    EXPECT_LT(entries[1].id, entries[2].id);
    EXPECT_EQ(log_.Lines(),
              (QStringList{At(kFirst, QStringLiteral("Заходим на сайт")), QStringLiteral("Задайте ссылку"),
                           At(kFirst.addSecs(3), QStringLiteral("Авторизуемся..."))}));
}

TEST_F(RunLogTest, LineBreaksOfAnEntryStartNewLines)
{
    const struct {
        const char* what;
        QString text;
        QStringList lines;
    } cases[] = {
        {"LF", QStringLiteral("a\nb"), {At(kFirst, QStringLiteral("a")), QStringLiteral("b")}},
        {"CR LF", QStringLiteral("a\r\nb"), {At(kFirst, QStringLiteral("a")), QStringLiteral("b")}},
        {"a lone CR", QStringLiteral("a\rb"), {At(kFirst, QStringLiteral("a")), QStringLiteral("b")}},
        {"a line end at the end", QStringLiteral("a\n"), {At(kFirst, QStringLiteral("a")), QString()}},
    };
    for (const auto& c : cases) {
        // The log is shared by the cases, so without clearing, lines of earlier cases would pile
        // up. Expected: CR LF is one break, and a closing line end adds an empty line.
        log_.Clear();
        log_.AddEvent(c.text);
        EXPECT_EQ(log_.Lines(), c.lines) << c.what;
    }
}

TEST_F(RunLogTest, EveryEntryAndClearingIsAnnounced)
{
    QStringList announced;
    int cleared = 0;
    QObject::connect(&log_, &RunLog::EntryAdded, [&](const LogEntry& entry) { announced.append(entry.text); });
    QObject::connect(&log_, &RunLog::Cleared, [&] { ++cleared; });

    log_.AddNote(QStringLiteral("greeting"));
    log_.Clear();
    log_.AddEvent(QStringLiteral("Начинаем работу."));
    EXPECT_EQ(announced, (QStringList{QStringLiteral("greeting"), QStringLiteral("Начинаем работу.")}));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(log_.Entries().size(), 1) << "a cleared log keeps only what came after";
}

TEST(PauseLine, StatesThePauseInItsRussianForm)
{
    // Milliseconds are rounded to whole seconds before the word is chosen: 1499 gives 1, 1500
    // gives 2. Then 21 takes the form of 1, while 11 and 111 take the form of 5.
    const struct {
        int retryPauseMs;
        const char* line;
    } cases[] = {
        {30000, "Включаем паузу на 30 секунд"},   {0, "Включаем паузу на 0 секунд"},
        {1000, "Включаем паузу на 1 секунду"},    {2000, "Включаем паузу на 2 секунды"},
        {4000, "Включаем паузу на 4 секунды"},    {5000, "Включаем паузу на 5 секунд"},
        {11000, "Включаем паузу на 11 секунд"},   {12000, "Включаем паузу на 12 секунд"},
        {21000, "Включаем паузу на 21 секунду"},  {22000, "Включаем паузу на 22 секунды"},
        {111000, "Включаем паузу на 111 секунд"}, {86400000, "Включаем паузу на 86400 секунд"},
        {1499, "Включаем паузу на 1 секунду"},    {1500, "Включаем паузу на 2 секунды"},
    };
    for (const auto& c : cases) EXPECT_EQ(PauseLine(c.retryPauseMs), QString::fromUtf8(c.line)) << c.retryPauseMs;
}

}  // namespace
}  // namespace kadrum
