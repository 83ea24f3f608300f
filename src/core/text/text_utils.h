#pragma once

#include <QString>

// Plain-text tools for cutting values out of pages: exact, ordinal, on UTF-16 code units.
// None of them fails on any text.
namespace kadrum {

// The text after startMarker (and after secondMarker, sought after it) up to endMarker.
// An empty marker means "none". Empty when a non-empty marker is missing.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& secondMarker,
                       const QString& endMarker);

// "null" (exactly) becomes the empty text; anything else is returned unchanged.
QString NullToEmpty(const QString& text);

// The address without its first query parameter called `name` ("?name=" first, then "&name=").
QString RemoveUrlParam(const QString& address, const QString& name);

// Every non-overlapping occurrence of oldPattern replaced, left to right, in one pass.
QString ReplaceAll(const QString& text, const QString& oldPattern, const QString& newPattern);

// An HTML fragment reduced to plain text: entities decoded, fixed replacements, tags stripped.
QString CleanHtmlText(const QString& text);

// The text without the characters U+0000..U+0020 at either end.
QString TrimControls(const QString& text);

}  // namespace kadrum
