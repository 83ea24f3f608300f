#include "run/run_history.h"

#include "text/scrape_error.h"

namespace kadrum {
namespace {

void GoOnWithout(RunContext& run, const std::exception& failure)
{
    run.history.reset();
    run.channel.Log(MessageOf(failure) + QStringLiteral("; сбор идёт без истории"));
}

}  // namespace

void OpenHistory(RunContext& run)
{
    try {
        run.history = std::make_unique<HistoryRecorder>(std::make_unique<VacancyHistory>(run.options.HistoryPath()));
    } catch (const std::exception& failure) {
        GoOnWithout(run, failure);
    }
}

void ReportKnownCards(RunContext& run)
{
    if (!run.options.onlyNew || !run.history) return;
    try {
        run.channel.Log(QStringLiteral("Уже известных вакансий: %1").arg(run.history->CountFoundBy(run.searchAddress)));
    } catch (const std::exception& failure) {
        GoOnWithout(run, failure);
    }
}

QStringList CardsToWalk(RunContext& run, const QStringList& links)
{
    if (!run.options.onlyNew || !run.history) return links;
    QStringList unknown;
    try {
        for (const QString& link : links) {
            if (run.collectedCards.contains(link) || !run.history->Contains(link)) unknown.append(link);
        }
    } catch (const std::exception& failure) {
        GoOnWithout(run, failure);
        return links;
    }
    return unknown;
}

void RecordInHistory(RunContext& run, const VacancyRow& row)
{
    if (!run.history) return;
    try {
        run.history->Record(row, run.searchAddress, run.options.localClock());
    } catch (const std::exception& failure) {
        GoOnWithout(run, failure);
    }
}

void FinishHistory(RunContext& run)
{
    if (!run.history) return;
    try {
        run.history->Finish();
    } catch (const std::exception& failure) {
        GoOnWithout(run, failure);
    }
}

}  // namespace kadrum
