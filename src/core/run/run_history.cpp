#include "run/run_history.h"

#include "files/leftover_partial_files.h"
#include "run/harvest_run.h"
#include "run/shown_file.h"

#include <QDir>

namespace kadrum {
namespace {

// As many runs as a year of daily harvests, and more: enough to tell which made a leftover file.
constexpr int kRunsLookedAt = 1000;

void GoOnWithout(RunContext& run, const Failure& failure)
{
    run.history.recorder.reset();
    run.channel.Log(failure.message + QStringLiteral("; сбор идёт без истории"));
}

// The history to write to or ask, once the cards queued are recorded; null (and told) when it failed.
VacancyHistory* HistoryNow(RunContext& run)
{
    if (!run.history.recorder) return nullptr;
    Result<VacancyHistory*> history = run.history.recorder->WhenRecorded();
    if (!history) {
        GoOnWithout(run, history.Error());
        return nullptr;
    }
    return *history;
}

QString RowsAndDate(const LeftoverPartialFile& file)
{
    return QStringLiteral("вакансий: %1, от %2")
        .arg(file.rows.size())
        .arg(file.started.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

// One line naming what earlier runs of these searches left unfinished, with how to go on.
void NameLeftoverFiles(RunContext& run)
{
    const Result<QList<RecordedRun>> runs = VacancyHistory::ReadRuns(run.options.HistoryPath(), kRunsLookedAt);
    if (!runs) return;  // Open names the file's problem
    QStringList named;
    QString onlyPath;
    for (const LeftoverPartialFile& file : FindLeftoverPartialFiles(run.options.outputFolder, *runs, run.searches)) {
        if (!file.searches || file.path == run.options.resumedFrom) continue;
        onlyPath = QDir::toNativeSeparators(file.path);
        named.append(QStringLiteral("%1 (%2)").arg(onlyPath, RowsAndDate(file)));
    }
    if (named.isEmpty()) return;
    if (named.size() == 1) {
        run.channel.Log(QStringLiteral("Остался файл прерванного сбора этих поисков: %1; чтобы продолжить его, "
                                       "запустите сбор с --resume %2")
                            .arg(named.first(), onlyPath));
    } else {
        run.channel.Log(QStringLiteral("Остались файлы прерванного сбора этих поисков: %1; чтобы продолжить, "
                                       "запустите сбор с --resume и одним из них")
                            .arg(named.join(QStringLiteral(", "))));
    }
}

RunEnding EndingOf(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::FinishedWithGaps: return RunEnding::FinishedWithGaps;
    case RunOutcome::NotSaved: return RunEnding::NotSaved;
    case RunOutcome::Refused: return RunEnding::Refused;
    case RunOutcome::Stopped:
    case RunOutcome::NotRun: return RunEnding::Stopped;
    case RunOutcome::Finished: break;
    }
    return RunEnding::Finished;
}

}  // namespace

void OpenHistory(RunContext& run)
{
    if (!run.options.resumedFrom.isEmpty())
        run.channel.Log(QStringLiteral("Продолжаем сбор из файла %1 (вакансий: %2)")
                            .arg(ShownFile(run.options, run.options.resumedFrom))
                            .arg(run.options.resumedRows.size()));
    if (run.options.namesLeftoverFiles) NameLeftoverFiles(run);

    Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(run.options.HistoryPath());
    if (!history) return GoOnWithout(run, history.Error());
    const Result<qint64> started =
        (*history)->StartRun({run.options.localClock(), run.searches, run.options.onlyNew, run.options.scheduled});
    if (!started) return GoOnWithout(run, started.Error());
    run.history.run = *started;
    run.history.recorder = std::make_unique<HistoryRecorder>(std::move(history).Value());
}

QStringList CardsToWalk(RunContext& run, const QStringList& links)
{
    if (!run.options.onlyNew || !run.history.recorder) return links;
    QStringList toWalk;
    int known = 0;
    int knownFromOthers = 0;
    for (const QString& link : links) {
        if (run.walk.collectedCards.contains(link)) {
            toWalk.append(link);
            continue;
        }
        VacancyHistory* history = HistoryNow(run);
        if (!history) return links;
        const Result<std::optional<QString>> delivered = history->SearchOfDeliveredCard(link);
        if (!delivered) {
            GoOnWithout(run, delivered.Error());
            return links;
        }
        if (!delivered->has_value()) {
            toWalk.append(link);
            continue;
        }
        ++known;
        if (**delivered != run.search.address) ++knownFromOthers;
    }
    // Counted once the page is done: a page whose history failed half way loads all its cards.
    run.history.knownCards += known;
    run.history.knownFromOtherSearches += knownFromOthers;
    return toWalk;
}

void ReportKnownCards(RunContext& run)
{
    if (!run.options.onlyNew || !run.history.recorder) return;
    QString line = QStringLiteral("Уже известных вакансий: %1").arg(run.history.knownCards);
    if (run.history.knownFromOtherSearches > 0)
        line += QStringLiteral(", из них найдено другими поисками: %1").arg(run.history.knownFromOtherSearches);
    run.channel.Log(line);
}

void RecordInHistory(RunContext& run, const VacancyRow& row)
{
    if (!run.history.recorder) return;
    if (!run.history.partialFileRecorded) {
        VacancyHistory* history = HistoryNow(run);
        if (!history) return;
        const QString partialPath = QDir(run.options.outputFolder).absoluteFilePath(run.walk.partial.FileName());
        if (const Result<void> named = history->SetPartialFile(run.history.run, partialPath); !named)
            return GoOnWithout(run, named.Error());
        run.history.partialFileRecorded = true;
    }
    const SeenCard card{row, run.search.address, run.options.localClock(), run.history.run};
    if (const Result<void> recorded = run.history.recorder->Record(card); !recorded)
        GoOnWithout(run, recorded.Error());
}

void FinishHistory(RunContext& run)
{
    if (!run.history.recorder) return;
    if (const Result<void> finished = run.history.recorder->Finish(); !finished) GoOnWithout(run, finished.Error());
}

void RecordDelivery(RunContext& run)
{
    VacancyHistory* history = HistoryNow(run);
    if (!history) return;
    const ResultsDelivery delivery{run.resultsFile, run.options.localClock(), run.history.run, run.searches.first()};
    if (const Result<void> delivered = history->RecordDelivery(run.walk.rows, delivery); !delivered)
        GoOnWithout(run, delivered.Error());
}

void RecordRunEnd(RunContext& run, RunOutcome outcome)
{
    VacancyHistory* history = HistoryNow(run);
    if (!history) return;
    const QString partialFile = run.walk.partial.Exists()
                                    ? QDir(run.options.outputFolder).absoluteFilePath(run.walk.partial.FileName())
                                    : QString();
    const RunEnd end{run.options.localClock(), EndingOf(outcome),
                     run.resultsFile.isEmpty() ? 0 : int(run.walk.rows.size()), run.resultsFile, partialFile};
    if (const Result<void> ended = history->EndRun(run.history.run, end); !ended) GoOnWithout(run, ended.Error());
}

}  // namespace kadrum
