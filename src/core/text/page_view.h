#pragma once

#include "text/byte_text.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// A page as the page readers see it, whether decoded text or UTF-8 bytes: a marker found, a part
// cut out, a part turned into text. The markers are ASCII, so both views find a marker at the same
// place of the page and give the same text for the same part (see byte_text.h); one set of reading
// rules, written against either view, reads both alike.
namespace kadrum {

// Decoded text; positions are UTF-16 code units.
class Utf16View {
public:
    explicit Utf16View(QStringView text) : text_(text) {}
    qsizetype Size() const { return text_.size(); }
    // Position of the first occurrence at or after `from`, or -1.
    qsizetype Find(std::string_view marker, qsizetype from = 0) const
    {
        return text_.indexOf(QLatin1StringView(marker.data(), static_cast<qsizetype>(marker.size())), from);
    }
    Utf16View Part(qsizetype from, qsizetype length) const { return Utf16View(text_.sliced(from, length)); }
    QString Text() const { return text_.toString(); }

private:
    QStringView text_;
};

// Valid UTF-8; positions are bytes.
class Utf8View {
public:
    explicit Utf8View(std::string_view utf8) : utf8_(utf8) {}
    qsizetype Size() const { return static_cast<qsizetype>(utf8_.size()); }
    qsizetype Find(std::string_view marker, qsizetype from = 0) const
    {
        const std::size_t at = FindBytes(utf8_, marker, static_cast<std::size_t>(from));
        return at == std::string_view::npos ? -1 : static_cast<qsizetype>(at);
    }
    Utf8View Part(qsizetype from, qsizetype length) const
    {
        return Utf8View(utf8_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
    }
    QString Text() const { return TextOfUtf8(utf8_); }
    std::string_view Bytes() const { return utf8_; }

private:
    std::string_view utf8_;
};

// ExtractBetween on a view: the part after `startMarker` (and after `secondMarker`, sought after
// it) up to `endMarker`; an empty marker means "none". Nothing when a non-empty marker is missing.
template <typename View>
std::optional<View> PartBetween(const View& page, std::string_view startMarker, std::string_view secondMarker,
                                std::string_view endMarker)
{
    qsizetype from = 0;
    for (const std::string_view marker : {startMarker, secondMarker}) {
        if (marker.empty()) continue;
        const qsizetype at = page.Find(marker, from);
        if (at < 0) return std::nullopt;
        from = at + static_cast<qsizetype>(marker.size());
    }
    if (endMarker.empty()) return page.Part(from, page.Size() - from);
    const qsizetype end = page.Find(endMarker, from);
    if (end < 0) return std::nullopt;
    return page.Part(from, end - from);
}

// The text of PartBetween; empty when a marker is missing.
template <typename View>
QString TextBetween(const View& page, std::string_view startMarker, std::string_view secondMarker,
                    std::string_view endMarker)
{
    const std::optional<View> part = PartBetween(page, startMarker, secondMarker, endMarker);
    return part ? part->Text() : QString();
}

}  // namespace kadrum
