#include "run/page_count_phase.h"

#include "board/search_paging.h"
#include "run/phase_steps.h"

namespace kadrum {
namespace {

std::optional<QStringList> ReadPageList(RunContext& run)
{
    for (;;) {
        if (run.channel.ShouldStop()) return std::nullopt;
        try {
            const PageListResult pageList = BuildPageList(run.probePageText, run.searchAddress);
            if (pageList.missingResultBlock)
                run.channel.Log(QStringLiteral("ОШИБКА - на странице нет списка вакансий"));
            run.expectedVacancies = pageList.total;
            return pageList.pages;
        } catch (const std::exception& failure) {
            const FailureAction action = ReportFailure(run, failure).action;
            if (action == FailureAction::Stop) return std::nullopt;
            if (action == FailureAction::GiveUp) return QStringList();  // no result page can be read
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
