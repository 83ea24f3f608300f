#pragma once

#include <QString>

// Cutting values out of page text: the text between markers, its ends trimmed, "null" read as
// nothing. Exact and ordinal on UTF-16 code units; none of them fails on any text.
namespace kadrum {

// The text after startMarker (and after secondMarker, sought after it) up to endMarker.
// An empty marker means "none". Empty when a non-empty marker is missing.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& secondMarker,
                       const QString& endMarker);

// "null" (exactly) becomes the empty text; anything else is returned unchanged.
QString NullToEmpty(const QString& text);

// The text without the characters U+0000..U+0020 at either end.
QString TrimControls(const QString& text);

}  // namespace kadrum
