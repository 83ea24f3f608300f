/*
 * Builds log lines from a moment and a text in the locale's formats, cutting the time zone out of
 * the long time format first.
 */
#include "files/log_line.h"

namespace kadrum {
namespace {

// The locale's long time format with its time-zone parts ("t", "tttt"...) taken out.
QString LongTimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        // Quoted text is literal and keeps its "t"; "HH:mm:ss t" becomes "HH:mm:ss " and is then
        // trimmed.
        if (!quoted && c == u't') continue;
        result += c;
    }
    return result.trimmed();
}

}  // namespace

QString LogDateTimeText(const QDateTime& when, const QLocale& locale)
{
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    // Milliseconds are not looked at, so 00:00:00.500 also gives the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
    return date + u' ' + locale.toString(time, LongTimeFormatWithoutZone(locale));
}

QString FormatLogLine(const QDateTime& when, const QString& text, const QLocale& locale)
{
    return LogDateTimeText(when, locale) + QStringLiteral(": ") + text;
}

}  // namespace kadrum
