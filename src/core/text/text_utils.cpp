#include "text/text_utils.h"

#include "text/html_entities.h"

#include <QStringView>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

// Every search compares UTF-16 code units exactly and ordinally (QString::indexOf with
// Qt::CaseSensitive, or the finder below); positions and lengths are code units. Every function is
// linear in its input.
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

QString RemoveUrlParam(const QString& address, const QString& name)
{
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

namespace {

// Finds a pattern in UTF-16 text, exactly and ordinally, in time linear in text and pattern:
// short patterns (the fixed markers the page readers look for) by a scan for their first code
// unit and a comparison of the rest (at most kShort units per position), longer ones by
// Knuth-Morris-Pratt.
// Unlike QString::indexOf it has no per-call set-up, which matters when the pattern occurs every
// few characters.
class PatternFinder {
public:
    explicit PatternFinder(QStringView pattern)
        : pattern_(reinterpret_cast<const char16_t*>(pattern.utf16())), size_(pattern.size())
    {
        if (size_ > kShort) {
            // failure_[i]: length of the longest proper border of pattern[0..i].
            failure_.resize(static_cast<std::size_t>(size_));
            failure_[0] = 0;
            qsizetype k = 0;
            for (qsizetype i = 1; i < size_; ++i) {
                while (k > 0 && pattern_[i] != pattern_[k]) k = failure_[static_cast<std::size_t>(k - 1)];
                if (pattern_[i] == pattern_[k]) ++k;
                failure_[static_cast<std::size_t>(i)] = k;
            }
        }
    }

    // The position of the first occurrence that begins at or after `from`, or -1. The pattern is
    // not empty.
    qsizetype FindIn(const char16_t* text, qsizetype length, qsizetype from) const
    {
        if (size_ > length - from) return -1;
        if (size_ > kShort) return FindLong(text, length, from);
        const char16_t first = pattern_[0];
        const qsizetype lastStart = length - size_;
        for (qsizetype i = from; i <= lastStart; ++i) {
            if (text[i] != first) continue;
            qsizetype k = 1;
            while (k < size_ && text[i + k] == pattern_[k]) ++k;
            if (k == size_) return i;
        }
        return -1;
    }

private:
    static constexpr qsizetype kShort = 16;

    qsizetype FindLong(const char16_t* text, qsizetype length, qsizetype from) const
    {
        qsizetype k = 0;  // units of the pattern matched so far
        for (qsizetype i = from; i < length; ++i) {
            while (k > 0 && text[i] != pattern_[k]) k = failure_[static_cast<std::size_t>(k - 1)];
            if (text[i] == pattern_[k]) ++k;
            if (k == size_) return i - size_ + 1;
        }
        return -1;
    }

    const char16_t* pattern_;
    qsizetype size_;
    std::vector<qsizetype> failure_;
};

}  // namespace

QString ReplaceAll(const QString& text, const QString& oldPattern, const QString& newPattern)
{
    if (oldPattern.isEmpty()) return text;
    const PatternFinder finder(oldPattern);
    const char16_t* const data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype length = text.size();
    qsizetype found = finder.FindIn(data, length, 0);
    if (found < 0) return text;  // shared, no copy

    const qsizetype oldSize = oldPattern.size();
    const qsizetype newSize = newPattern.size();
    qsizetype capacity = length;
    if (newSize > oldSize) {
        // Count the occurrences first so that the result is allocated once.
        qsizetype count = 0;
        for (qsizetype at = found; at >= 0; at = finder.FindIn(data, length, at + oldSize)) ++count;
        capacity += count * (newSize - oldSize);
    }
    QString result(capacity, Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;
    const char16_t* const replacement = reinterpret_cast<const char16_t*>(newPattern.utf16());
    const auto copy = [&out](const char16_t* from, qsizetype count) {
        std::memcpy(out, from, static_cast<std::size_t>(count) * sizeof(char16_t));
        out += count;
    };
    qsizetype from = 0;
    while (found >= 0) {
        copy(data + from, found - from);
        copy(replacement, newSize);
        from = found + oldSize;  // occurrences do not overlap; the new pattern is not rescanned
        found = finder.FindIn(data, length, from);
    }
    copy(data + from, length - from);
    result.resize(out - outBegin);
    return result;
}

namespace {

// CleanHtmlText's replacement list, steps 1 to 11: each old pattern is "&", a name
// and ";", and its new pattern is one character.
struct Reference {
    std::u16string_view rest;  // the old pattern after its "&"
    char16_t replacement;
};
constexpr std::array<Reference, 11> kListReferences{{
    {u"nbsp;", u' '},   // 1
    {u"bull;", u'-'},   // 2
    {u"times;", u'x'},  // 3
    {u"quot;", u'"'},   // 4
    {u"mdash;", u'-'},  // 5
    {u"ndash;", u'-'},  // 6
    {u"laquo;", u'"'},  // 7
    {u"raquo;", u'"'},  // 8
    {u"lt;", u'<'},     // 9
    {u"gt;", u'>'},     // 10
    {u"#039;", u'\''},  // 11
}};

// Steps 1 to 12 of the replacement list in one left-to-right pass. It gives what the twelve
// ReplaceAll passes give, because:
// - each pattern of steps 1-11 holds one "&" (its first character) and one ";" (its last), so no
//   two occurrences, of the same or of different patterns, can overlap: each step replaces exactly
//   the occurrences that stood in the text before step 1;
// - no step creates an occurrence for a later step: the characters they write (space - x " < > ')
//   are neither "&" nor ";" nor any character inside the names;
// - step 12 then turns every ";" that is not the end of such an occurrence into ",".
// Every replacement is shorter than its pattern, so the result fits in the input's length.
QString ApplyReferenceSteps(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    QString result(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;
    while (p != end) {
        const char16_t c = *p++;
        if (c == u';') {
            *out++ = u',';
        } else if (c == u'&') {
            const std::u16string_view after(p, static_cast<std::size_t>(end - p));
            char16_t replacement = u'&';
            for (const Reference& reference : kListReferences) {
                if (after.starts_with(reference.rest)) {
                    replacement = reference.replacement;
                    p += reference.rest.size();
                    break;
                }
            }
            *out++ = replacement;
        } else {
            *out++ = c;
        }
    }
    result.resize(out - outBegin);
    return result;
}

// Steps 13 to 15 ("<br>" to a space, CR and LF removed) and the tag stripping of step 3, in one
// left-to-right pass over the result of step 12. Equal to doing them one after the other, because:
// - "<br>" cannot overlap itself, so its occurrences are exactly the places where it begins,
//   whatever the order of the scan; each stands for the space that step 13 puts there, also inside
//   a tag being skipped (its ">" is gone by the time tags are stripped);
// - removing CR and LF afterwards creates no "<br>" (step 13 is over) and removes only characters,
//   which never start or end a tag;
// - the loop "while the text holds '<': remove from its first '<' up to and including the first
//   '>' after it, or to the end" never leaves a '<' before the place it removed from, so its next
//   first '<' is the first one after the removed piece: copying up to each '<' and skipping to just
//   after the next '>' gives the same text ("<a<b>>c" gives ">c"; an unclosed "<" removes the rest).
QString ApplyBreakLineAndTagSteps(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    const auto atBreak = [end](const char16_t* at) {
        return end - at >= 4 && at[1] == u'b' && at[2] == u'r' && at[3] == u'>';  // at[0] is '<'
    };
    QString result(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;
    while (p != end) {
        const char16_t c = *p;
        if (c == u'\r' || c == u'\n') {
            ++p;
        } else if (c != u'<') {
            *out++ = c;
            ++p;
        } else if (atBreak(p)) {
            *out++ = u' ';
            p += 4;
        } else {
            // A tag: skip to just after the next '>' that is not part of a "<br>".
            ++p;
            while (p != end && *p != u'>') p += (*p == u'<' && atBreak(p)) ? 4 : 1;
            if (p == end) break;  // unclosed: the rest is removed
            ++p;
        }
    }
    result.resize(out - outBegin);
    return result;
}

}  // namespace

QString CleanHtmlText(const QString& text)
{
    // 1. Decode; 2. the replacement list (steps 1-12, then 13-15); 3. strip tags.
    return ApplyBreakLineAndTagSteps(ApplyReferenceSteps(DecodeHtmlEntities(text)));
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
