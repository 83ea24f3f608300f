#pragma once

#include <QString>

namespace kadrum {

// An HTML fragment reduced to plain text: entities decoded, fixed replacements, tags stripped.
// Never longer than its input; linear in it.
QString CleanHtmlText(const QString& text);

}  // namespace kadrum
