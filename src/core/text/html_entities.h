#pragma once

#include <QString>

namespace kadrum {

// Decodes &amp; &lt; &gt; &quot; &nbsp; &laquo; &raquo; and numeric references (&#65; &#x41;) in
// one pass; anything else is copied. The text ends at its first U+0000. Never longer than its input.
QString DecodeHtmlEntities(const QString& text);

}  // namespace kadrum
