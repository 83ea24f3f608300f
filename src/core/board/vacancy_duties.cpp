#include "board/vacancy_duties.h"

#include "text/html_cleaning.h"
#include "text/replace_all.h"
#include "text/text_cutting.h"

namespace kadrum {

QString DutiesFromFullText(const QString& fullText)
{
    const QString boldHeading = QStringLiteral("<b>Обязанности:</b>");
    const QString paragraphBreak = QStringLiteral("<br /><br />");

    QString duties = ExtractBetween(fullText, QStringLiteral("Обязанности:"), QString(), QStringLiteral("</ul>"));
    if (duties.isEmpty()) duties = ExtractBetween(fullText, boldHeading, paragraphBreak, paragraphBreak);
    if (duties.isEmpty()) duties = ExtractBetween(fullText, boldHeading, QString(), QStringLiteral("<b>"));

    duties.replace(u'\t', u' ');
    duties.replace(u'\n', u';');  // CleanHtmlText turns these into commas
    // One pass leaves a space of every three; repeat until none is doubled.
    while (duties.contains(QStringLiteral("  ")))
        duties = ReplaceAll(duties, QStringLiteral("  "), QStringLiteral(" "));
    duties.replace(u'"', u'\'');
    return TrimControls(CleanHtmlText(duties));
}

}  // namespace kadrum
