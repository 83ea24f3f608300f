/*
 * Checks the date and time text put before a log message, and the numbers and hint a progress bar
 * shows. The two subjects share no state. The log tests pass both the moment and the locale
 * explicitly, so the results depend neither on the clock nor on the settings of the machine. The
 * progress bar tests set the maximum before the position, because each position is held to the
 * maximum known at that time.
 */
#include "files/log_line.h"
#include "run/progress_bar_state.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(LogLine, DateAndLongTimeWithoutZoneAndDateAloneAtMidnight)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QDate date(2026, 12, 15);
    EXPECT_EQ(kadrum::FormatLogLine(QDateTime(date, QTime(9, 5, 7)), QStringLiteral("Заходим на сайт"), russian),
              QStringLiteral("15.12.2026 09:05:07: Заходим на сайт"));
    // Milliseconds do not count: 00:00:00.999 still gives the date alone, while one full second
    // after midnight, in the next check, brings the time back.
    EXPECT_EQ(kadrum::FormatLogLine(QDateTime(date, QTime(0, 0, 0, 999)), QStringLiteral("x"), russian),
              QStringLiteral("15.12.2026: x"));
    EXPECT_EQ(kadrum::FormatLogLine(QDateTime(date, QTime(0, 0, 1)), QStringLiteral("x"), russian),
              QStringLiteral("15.12.2026 00:00:01: x"));
}

TEST(LogLine, NoTimeZoneInAnyLocale)
{
    // Minute 04 and second 05 match no other part of this moment (day 2, month 1, year 2026, hour
    // 13), so finding them in the text shows that the time is there with its seconds.
    const QDateTime when(QDate(2026, 1, 2), QTime(13, 4, 5));
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                  QLocale(QLocale::Russian), QLocale::c()}) {
        const QString text = kadrum::LogDateTimeText(when, locale);
        EXPECT_TRUE(text.contains(QStringLiteral("04")) && text.contains(QStringLiteral("05")))
            << text.toStdString() << " should carry minutes and seconds";
        // The trailing space is checked too, since cutting a zone name off the end of a long time
        // could leave the space that stood before it.
        EXPECT_FALSE(text.contains(QStringLiteral("UTC")) || text.contains(QStringLiteral("GMT"))
                     || text.endsWith(u' '))
            << text.toStdString();
    }
}

TEST(ProgressBarState, KeepsValuesInRangeAndMakesTheHint)
{
    struct Case {
        int maximum;
        int position;
        int shownMaximum;
        int shownPosition;
        QString hint;
    } cases[] = {
        {0, 0, 0, 0, QStringLiteral("0 из 0, осталось 0")},  {10, 3, 10, 3, QStringLiteral("3 из 10, осталось 7")},
        {5, 9, 5, 5, QStringLiteral("5 из 5, осталось 0")},  {5, -2, 5, 0, QStringLiteral("0 из 5, осталось 5")},
        {-4, 1, 0, 0, QStringLiteral("0 из 0, осталось 0")},
    };
    // Each row starts with a fresh bar. For {5, 9} the position is cut to 5 and the hint leaves 5
    // - 5 = 0; for {-4, 1} the maximum becomes 0 first, which then forces the position to 0 as
    // well.
    for (const Case& c : cases) {
        kadrum::ProgressBarState bar;
        bar.SetMaximum(c.maximum);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.Maximum(), c.shownMaximum);
        EXPECT_EQ(bar.Position(), c.shownPosition);
        EXPECT_EQ(bar.Hint(), c.hint);
    }
    kadrum::ProgressBarState bar;
    bar.SetMaximum(10);
    bar.SetPosition(8);
    bar.SetMaximum(4);
    EXPECT_EQ(bar.Position(), 4) << "lowering the maximum pulls the position down";
}
