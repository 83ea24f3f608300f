#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kadrum {

// The date-time text that starts a log line: the locale's short date, a space and its long time
// without a time zone; the date alone when the time is exactly 00:00:00.
QString LogDateTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());

// One log line: date-time text, ": ", text.
QString FormatLogLine(const QDateTime& when, const QString& text, const QLocale& locale = QLocale::system());

}  // namespace kadrum
