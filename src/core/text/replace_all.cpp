#include "text/replace_all.h"

#include <QStringView>

#include <cstring>
#include <vector>

namespace kadrum {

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

}  // namespace kadrum
