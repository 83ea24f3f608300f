#include "run/run_history.h"

#include "files/leftover_partial_files.h"
#include "files/results_reader.h"
#include "files/undelivered_results.h"
#include "run/harvest_run.h"
#include "run/shown_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace kadrum {
namespace {

// As many runs as a year of daily harvests, and more: enough to tell which made a leftover file.
constexpr int kRunsLookedAt = 1000;

void GoOnWithout(RunContext& run, const Failure& failure)
{
    run.history.recorder.reset();
    run.channel.Log(failure.message + QStringLiteral("; сбор идёт без истории"));
}

// A history server lost: named once an outage; the run keeps its history, and the cards it collects
// meanwhile are held until the server is back.
void TellLostServer(RunContext& run, const Failure& failure)
{
    run.channel.Log(failure.message + QStringLiteral("; собранные вакансии запишутся в историю, когда связь вернётся"));
}

// A lost server told, anything else the end of the history's use.
void TellFailure(RunContext& run, const Failure& failure)
{
    if (failure.kind == FailureKind::Transport) return TellLostServer(run, failure);
    GoOnWithout(run, failure);
}

// A call to the history, made again each second while its server is away, up to kServerReturnWait:
// a server restarted comes back within it, and no step waits for one longer.
template <typename Call>
auto Patiently(RunContext& run, Call call)
{
    const QDeadlineTimer deadline(kServerReturnWait);
    for (;;) {
        auto answer = call();
        if (answer || answer.Error().kind != FailureKind::Transport || deadline.hasExpired() || run.channel.ShouldStop())
            return answer;
        QThread::sleep(1);
    }
}

// The history to write to or ask, once the cards queued are recorded; null (and told) when it failed.
VacancyHistory* HistoryNow(RunContext& run)
{
    if (!run.history.recorder) return nullptr;
    Result<VacancyHistory*> history = run.history.recorder->WhenRecorded();
    if (!history && history.Error().kind == FailureKind::Transport) {
        // The server was lost since the last card and is back: its cards are recorded.
        TellLostServer(run, history.Error());
        history = run.history.recorder->WhenRecorded();
    }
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

// The results files whose delivery earlier runs with this output folder could not record (the
// history's server away, its file failing): recorded now from the files, before this run asks what
// is known. A file gone since is named, and its cards stay new.
void RecordEarlierDeliveries(RunContext& run, VacancyHistory& history)
{
    const QList<UndeliveredResults> owed = ReadUndeliveredResults(run.options.outputFolder);
    if (owed.isEmpty()) return;
    QList<UndeliveredResults> stillOwed;
    for (const UndeliveredResults& results : owed) {
        const Result<QList<VacancyRow>> rows = ReadResultsFile(results.resultsFile);
        if (!rows) {
            run.channel.Log(rows.Error().message + QStringLiteral("; его вакансии не отмечены в истории как выданные"));
            continue;
        }
        const ResultsDelivery delivery{results.resultsFile, QFileInfo(results.resultsFile).lastModified(), 0,
                                       results.search};
        if (!history.RecordDelivery(*rows, delivery)) {
            stillOwed.append(results);
            continue;
        }
        run.channel.Log(QStringLiteral("Вакансии файла %1 отмечены в истории как выданные (вакансий: %2)")
                            .arg(ShownFile(run.options, results.resultsFile))
                            .arg(rows->size()));
    }
    if (const Result<void> written = WriteUndeliveredResults(run.options.outputFolder, stillOwed); !written)
        run.channel.Log(written.Error().message);
}

// The history could not record the delivery of the run's results file: the next run with this
// output folder records it from the file (the list it reads is kept beside the results).
void LeaveDeliveryToTheNextRun(RunContext& run)
{
    QList<UndeliveredResults> owed = ReadUndeliveredResults(run.options.outputFolder);
    owed.append({QFileInfo(run.resultsFile).absoluteFilePath(), run.searches.first()});
    if (const Result<void> written = WriteUndeliveredResults(run.options.outputFolder, owed); !written)
        return run.channel.Log(written.Error().message);
    run.channel.Log(QStringLiteral("Вакансии файла %1 отметит в истории как выданные следующий сбор в эту папку")
                        .arg(ShownFile(run.options, run.resultsFile)));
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
    RecordEarlierDeliveries(run, **history);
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
        const Result<std::optional<QString>> delivered =
            Patiently(run, [&] { return history->SearchOfDeliveredCard(link); });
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
        if (const Result<void> named =
                Patiently(run, [&] { return history->SetPartialFile(run.history.run, partialPath); });
            !named)
            return GoOnWithout(run, named.Error());
        run.history.partialFileRecorded = true;
    }
    const SeenCard card{row, run.search.address, run.options.localClock(), run.history.run};
    if (const Result<void> recorded = run.history.recorder->Record(card); !recorded) TellFailure(run, recorded.Error());
}

void FinishHistory(RunContext& run)
{
    if (!run.history.recorder) return;
    if (const Result<void> finished = run.history.recorder->Finish(); !finished) TellFailure(run, finished.Error());
}

void LeaveOutCardsDeliveredMeanwhile(RunContext& run)
{
    if (!run.options.onlyNew || !run.history.recorder) return;
    VacancyHistory* history = HistoryNow(run);
    if (!history) return;
    const QList<VacancyRow>& rows = run.walk.rows;
    const qsizetype resumed = run.options.resumedRows.size();
    QList<VacancyRow> kept = rows.first(resumed);
    int leftOut = 0;
    for (qsizetype index = resumed; index < rows.size(); ++index) {
        const Result<std::optional<QString>> delivered =
            Patiently(run, [&] { return history->SearchOfDeliveredCard(rows[index].cardUrl); });
        if (!delivered) return TellFailure(run, delivered.Error());  // every row is written
        if (delivered->has_value()) {
            ++leftOut;
        } else {
            kept.append(rows[index]);
        }
    }
    if (leftOut == 0) return;
    run.walk.rows = std::move(kept);
    run.channel.Log(
        QStringLiteral("Вакансий, которые тем временем выгрузил другой сбор: %1 — в файл результатов не записаны")
            .arg(leftOut));
}

void RecordDelivery(RunContext& run)
{
    if (VacancyHistory* history = HistoryNow(run)) {
        const ResultsDelivery delivery{run.resultsFile, run.options.localClock(), run.history.run,
                                       run.searches.first()};
        const Result<void> delivered =
            Patiently(run, [&] { return history->RecordDelivery(run.walk.rows, delivery); });
        if (delivered) return;
        GoOnWithout(run, delivered.Error());
    }
    // A run that began in the history and lost it on the way still owes it the delivery.
    if (run.history.run != 0) LeaveDeliveryToTheNextRun(run);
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
    if (const Result<void> ended = Patiently(run, [&] { return history->EndRun(run.history.run, end); }); !ended)
        GoOnWithout(run, ended.Error());
}

}  // namespace kadrum
