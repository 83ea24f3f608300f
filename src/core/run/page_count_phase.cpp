/*
 * Counts the result pages of the search walked now from the first page's text already held in
 * run.search, storing the reported total beside it. A failure goes through ReportFailure, whose
 * action ends the phase, settles for no pages, or leads to another pass.
 */
#include "run/page_count_phase.h"

#include "board/search_paging.h"
#include "run/phase_steps.h"

namespace kadrum {
namespace {

std::optional<QStringList> ReadPageList(RunContext& run)
{
    // No attempt limit here; a pause set by a report is waited out in ShouldStop on the next pass.
    for (;;) {
        if (run.channel.ShouldStop()) return std::nullopt;
        const Result<PageListResult> pageList = BuildPageList(run.search.firstPageText, run.search.address);
        if (pageList) {
            if (pageList->missingResultBlock)
                run.channel.Log(QStringLiteral("ОШИБКА - на странице нет списка вакансий"));
            run.search.expectedVacancies = pageList->total;
            return pageList->pages;
        }
        switch (ReportFailure(run, pageList.Error()).action) {
        case FailureAction::Stop: return std::nullopt;
        // Unlike nullopt, this does not mean stop: PageCountPhase logs 0 pages.
        case FailureAction::GiveUp: return QStringList();  // no result page can be read
        case FailureAction::RetryAtOnce:
        case FailureAction::PauseThenRetry:
        case FailureAction::SignInAgain: break;
        }
    }
}

}  // namespace

std::optional<QStringList> PageCountPhase(RunContext& run)
{
    run.channel.Log(QStringLiteral("Запускаем поиск ссылок на карточки вакансий"));
    std::optional<QStringList> pages = ReadPageList(run);
    if (pages) run.channel.Log(QStringLiteral("Найдено: %1 страниц в списке вакансий").arg(pages->size()));
    return pages;
}

}  // namespace kadrum
