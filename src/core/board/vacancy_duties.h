#pragma once

#include <QString>

namespace kadrum {

// The duties cut out of a vacancy's full text (HTML) as one plain line: the list after
// "Обязанности:", else the paragraph or the text after the bold "Обязанности:" heading. Line feeds
// become commas. Empty when the full text has no duties heading.
QString DutiesFromFullText(const QString& fullText);

}  // namespace kadrum
