/*
 * Words the captions of the two progress bars from their position and maximum.
 */
#include "bar_captions.h"

namespace kadrum {

QString VacancyBarCaption(const ProgressBarState& bar)
{
    const QString caption = QStringLiteral("вакансии на странице");
    // No maximum means nothing is counted yet, so no numbers are shown.
    if (bar.Maximum() <= 0) return caption;
    return caption + QStringLiteral(" %1 из %2").arg(bar.Position()).arg(bar.Maximum());
}

QString PageBarCaption(const ProgressBarState& bar, const RunCounts& counts)
{
    if (bar.Maximum() <= 0) return QStringLiteral("страницы списка");
    const QString pages = QStringLiteral("страницы %1 из %2").arg(bar.Position()).arg(bar.Maximum());
    // A single search needs no number of its own.
    if (counts.searches <= 1) return pages;
    return QStringLiteral("поиск %1 из %2 · ").arg(counts.search).arg(counts.searches) + pages;
}

}  // namespace kadrum
