/*
 * Chooses the run's searches and walks them one at a time. SearchPhase puts the current search
 * into the run context, where the first-page read, the page count and the card walk find it. Every
 * search but the first reads its own first page here, so the sign-in must have left the first
 * search's page in the context. Rows, collected cards and the count of pages given up carry over
 * between searches.
 */
#include "run/search_phase.h"

#include "board/board_client.h"
#include "board/search_paging.h"
#include "run/card_walk_phase.h"
#include "run/page_count_phase.h"
#include "run/phase_steps.h"
#include "run/search_list.h"

namespace kadrum {
namespace {

// The first page of a search after the first: the sign-in asked for the first search's only.
StepEnd ReadFirstPage(RunContext& run)
{
    const QString probeAddress = MakeProbeAddress(run.search.address);
    const StepEnd read = TryFiveTimes(run, [&]() -> Result<PhaseEnd> {
        Result<QString> firstPage = run.board.FirstPageOf(run.search.address);
        if (!firstPage) return std::move(firstPage).Error();
        run.search.firstPageText = std::move(firstPage).Value();
        // The page is stored before this check, but a stop asked for meanwhile still ends the step
        // as stopped.
        return run.channel.ShouldStop() ? PhaseEnd::Stopped : PhaseEnd::Done;
    });
    if (read == StepEnd::GivenUp) {
        ++run.walk.givenUpPages;
        run.channel.Log(QStringLiteral("Пропускаем страницу списка после 5 попыток: ") + probeAddress);
    }
    return read;
}

}  // namespace

QStringList ChooseSearches(RunChannel& channel, const RunOptions& options)
{
    const SearchList list = MakeSearchList(channel.Addresses(), options.siteBaseAddress);
    for (const QString& refusal : list.refusals) channel.Log(QStringLiteral("Пропускаем поиск: ") + refusal);
    return list.searches;
}

PhaseEnd SearchPhase(RunContext& run, qsizetype index)
{
    run.search.address = run.searches.at(index);
    run.search.index = index;
    if (run.searches.size() > 1)
        run.channel.Log(
            QStringLiteral("Поиск %1 из %2: %3").arg(index + 1).arg(run.searches.size()).arg(run.search.address));
    if (index > 0) {
        // Must come before the card walk: it makes the cards of earlier searches count as already
        // collected.
        for (const VacancyRow& row : run.walk.rows) run.walk.collectedCards.insert(row.cardUrl);
        const StepEnd read = ReadFirstPage(run);
        if (read == StepEnd::Stopped) return PhaseEnd::Stopped;
        if (read == StepEnd::Refused) return PhaseEnd::Refused;
        // Done, not a failure: only this search is dropped, and the page is already counted in
        // givenUpPages.
        if (read == StepEnd::GivenUp) return PhaseEnd::Done;
    }
    const std::optional<QStringList> pages = PageCountPhase(run);
    if (!pages) return PhaseEnd::Stopped;
    return CardWalkPhase(run, *pages);
}

}  // namespace kadrum
