#pragma once

#include <QString>

namespace kadrum {

// Every non-overlapping occurrence of oldPattern replaced, left to right, in one pass; the
// replacements are not searched again. Exact and ordinal on UTF-16 code units, linear in the text
// and the patterns. An empty oldPattern changes nothing.
QString ReplaceAll(const QString& text, const QString& oldPattern, const QString& newPattern);

}  // namespace kadrum
