#include "text_utils.h"

#include "html_entities.h"

#include <QStringView>

#include <array>

// Part 3.1. Every search is QString::indexOf with Qt::CaseSensitive, which compares UTF-16 code
// units ordinally; positions and lengths are code units. Every function is linear in its input.
namespace kadrum {

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& secondMarker,
                       const QString& endMarker) {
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

QString NullToEmpty(const QString& text) {
    if (text == QLatin1String("null")) return {};
    return text;
}

QString RemoveUrlParam(const QString& address, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    qsizetype at = address.indexOf(QLatin1Char('?') + prefix, 0, Qt::CaseSensitive);
    if (at < 0) at = address.indexOf(QLatin1Char('&') + prefix, 0, Qt::CaseSensitive);
    if (at < 0) return address;

    const qsizetype nextAmp = address.indexOf(QLatin1Char('&'), at + 1, Qt::CaseSensitive);
    if (address.at(at) == QLatin1Char('&') || nextAmp < 0) {
        // The whole parameter goes, with the "?" or "&" that introduced it.
        const qsizetype end = nextAmp < 0 ? address.size() : nextAmp;
        QString result;
        result.reserve(address.size() - (end - at));
        result.append(QStringView(address).left(at));
        result.append(QStringView(address).mid(end));
        return result;
    }
    // Introduced by "?" with a further parameter: keep the "?", drop up to and including the "&".
    QString result;
    result.reserve(address.size() - (nextAmp - at));
    result.append(QStringView(address).left(at + 1));
    result.append(QStringView(address).mid(nextAmp + 1));
    return result;
}

QString ReplaceAll(const QString& text, const QString& oldPattern, const QString& newPattern) {
    if (oldPattern.isEmpty()) return text;
    qsizetype found = text.indexOf(oldPattern, 0, Qt::CaseSensitive);
    if (found < 0) return text;  // shared, no copy

    const qsizetype oldSize = oldPattern.size();
    qsizetype capacity = text.size();
    if (newPattern.size() > oldSize) {
        // Count the occurrences first so that the result is allocated once.
        qsizetype count = 0;
        for (qsizetype at = found; at >= 0; at = text.indexOf(oldPattern, at + oldSize, Qt::CaseSensitive))
            ++count;
        capacity += count * (newPattern.size() - oldSize);
    }
    QString result;
    result.reserve(capacity);
    const QStringView view(text);
    qsizetype from = 0;
    while (found >= 0) {
        result.append(view.mid(from, found - from));
        result.append(newPattern);
        from = found + oldSize;
        found = text.indexOf(oldPattern, from, Qt::CaseSensitive);
    }
    result.append(view.mid(from));
    return result;
}

namespace {

// Step 3 of CleanHtmlText in one left-to-right pass. The loop "while t contains '<': remove from
// its first '<' up to and including the first '>' after it (or to the end)" never leaves a '<'
// before the point it removed from, so the next first '<' is always the first '<' after the removed
// piece: copying up to each '<' and skipping to just past the next '>' gives the same text.
// Hence "<a<b>>c" gives ">c" (the inner '<' is inside the removed piece) and an unclosed '<'
// removes the rest.
QString StripTags(const QString& text) {
    qsizetype lt = text.indexOf(QLatin1Char('<'));
    if (lt < 0) return text;
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (lt >= 0) {
        result.append(view.mid(from, lt - from));
        const qsizetype gt = text.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) return result;  // unclosed: everything from '<' on is removed
        from = gt + 1;
        lt = text.indexOf(QLatin1Char('<'), from);
    }
    result.append(view.mid(from));
    return result;
}

struct Replacement {
    QLatin1String oldPattern;
    QLatin1String newPattern;
};

// The replacement list of Part 3.1, in its order.
constexpr std::array<Replacement, 15> kReplacements{{
    {QLatin1String("&nbsp;"), QLatin1String(" ")},
    {QLatin1String("&bull;"), QLatin1String("-")},
    {QLatin1String("&times;"), QLatin1String("x")},
    {QLatin1String("&quot;"), QLatin1String("\"")},
    {QLatin1String("&mdash;"), QLatin1String("-")},
    {QLatin1String("&ndash;"), QLatin1String("-")},
    {QLatin1String("&laquo;"), QLatin1String("\"")},
    {QLatin1String("&raquo;"), QLatin1String("\"")},
    {QLatin1String("&lt;"), QLatin1String("<")},
    {QLatin1String("&gt;"), QLatin1String(">")},
    {QLatin1String("&#039;"), QLatin1String("'")},
    {QLatin1String(";"), QLatin1String(",")},
    {QLatin1String("<br>"), QLatin1String(" ")},
    {QLatin1String("\r"), QLatin1String("")},
    {QLatin1String("\n"), QLatin1String("")},
}};

}  // namespace

QString CleanHtmlText(const QString& text) {
    QString t = DecodeHtmlEntities(text);
    for (const Replacement& r : kReplacements) {
        // Cheap test first: ReplaceAll returns the same (shared) text when nothing occurs, but the
        // QString arguments would still be built for every step.
        if (!t.contains(r.oldPattern, Qt::CaseSensitive)) continue;
        t = ReplaceAll(t, QString(r.oldPattern), QString(r.newPattern));
    }
    return StripTags(t);
}

QString TrimControls(const QString& text) {
    const QChar* data = text.constData();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && data[begin].unicode() <= 0x20) ++begin;
    while (end > begin && data[end - 1].unicode() <= 0x20) --end;
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

}  // namespace kadrum
