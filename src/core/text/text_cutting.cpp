#include "text/text_cutting.h"

// Every search compares UTF-16 code units exactly and ordinally (QString::indexOf with
// Qt::CaseSensitive); positions and lengths are code units. Every function is linear in its input.
namespace kadrum {

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& secondMarker,
                       const QString& endMarker)
{
    // `from` is the position of the character that follows the anchor.
    qsizetype from = 0;
    if (!startMarker.isEmpty()) {
        const qsizetype at = text.indexOf(startMarker, 0, Qt::CaseSensitive);
        if (at < 0) return {};
        from = at + startMarker.size();
    }
    if (!secondMarker.isEmpty()) {
        const qsizetype at = text.indexOf(secondMarker, from, Qt::CaseSensitive);
        if (at < 0) return {};
        from = at + secondMarker.size();
    }
    if (endMarker.isEmpty()) return text.mid(from);
    const qsizetype end = text.indexOf(endMarker, from, Qt::CaseSensitive);
    if (end < 0) return {};
    return text.mid(from, end - from);
}

QString NullToEmpty(const QString& text)
{
    if (text == QLatin1String("null")) return {};
    return text;
}

QString TrimControls(const QString& text)
{
    const QChar* data = text.constData();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && data[begin].unicode() <= 0x20) ++begin;
    while (end > begin && data[end - 1].unicode() <= 0x20) --end;
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

}  // namespace kadrum
