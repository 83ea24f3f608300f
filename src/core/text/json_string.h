#pragma once

#include <QString>

// Texts written into JSON: the sign-in body, and the pages of the demo board.
namespace kadrum {

// The contents of a JSON string for `text`: quote and backslash escaped, characters below U+0020
// as \b \f \n \r \t or \u00XX; nothing else changed (non-ASCII, "/", U+007F and lone surrogates
// stay as they are).
QString EscapeJsonString(const QString& text);

// `text` as a JSON string, quotes included.
QString QuotedJsonString(const QString& text);

}  // namespace kadrum
