#pragma once

#include "run/progress_bar_state.h"
#include "run/run_counts.h"

#include <QString>

namespace kadrum {

// What the bars say they count, written on them: "вакансии на странице 12 из 20"; "вакансии на
// странице" before a page is walked.
QString VacancyBarCaption(const ProgressBarState& bar);
// "страницы 25 из 151", with the search when the run has several: "поиск 2 из 3 · страницы 1 из
// 40", so that the count starting again reads as the next search's; "страницы списка" before the
// pages are counted.
QString PageBarCaption(const ProgressBarState& bar, const RunCounts& counts);

}  // namespace kadrum
