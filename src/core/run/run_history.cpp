#include "run/run_history.h"

namespace kadrum {
namespace {

void GoOnWithout(RunContext& run, const Failure& failure)
{
    run.history.reset();
    run.channel.Log(failure.message + QStringLiteral("; сбор идёт без истории"));
}

}  // namespace

void OpenHistory(RunContext& run)
{
    Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(run.options.HistoryPath());
    if (!history) return GoOnWithout(run, history.Error());
    run.history = std::make_unique<HistoryRecorder>(std::move(history).Value());
}

void ReportKnownCards(RunContext& run)
{
    if (!run.options.onlyNew || !run.history) return;
    const Result<int> known = run.history->CountFoundBy(run.search.address);
    if (!known) return GoOnWithout(run, known.Error());
    run.channel.Log(QStringLiteral("Уже известных вакансий: %1").arg(*known));
}

QStringList CardsToWalk(RunContext& run, const QStringList& links)
{
    if (!run.options.onlyNew || !run.history) return links;
    QStringList unknown;
    for (const QString& link : links) {
        if (run.walk.collectedCards.contains(link)) {
            unknown.append(link);
            continue;
        }
        const Result<bool> known = run.history->Contains(link);
        if (!known) {
            GoOnWithout(run, known.Error());
            return links;
        }
        if (!*known) unknown.append(link);
    }
    return unknown;
}

void RecordInHistory(RunContext& run, const VacancyRow& row)
{
    if (!run.history) return;
    if (const Result<void> recorded = run.history->Record(row, run.search.address, run.options.localClock()); !recorded)
        GoOnWithout(run, recorded.Error());
}

void FinishHistory(RunContext& run)
{
    if (!run.history) return;
    if (const Result<void> finished = run.history->Finish(); !finished) GoOnWithout(run, finished.Error());
}

}  // namespace kadrum
