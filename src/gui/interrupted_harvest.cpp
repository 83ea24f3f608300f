#include "interrupted_harvest.h"

#include "files/partial_results.h"
#include "files/results_reader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kadrum {
namespace {

struct Candidate {
    QFileInfo file;
    QDateTime started;
};

QList<Candidate> NewestFirst(const QString& folder)
{
    QList<Candidate> candidates;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("partial-results-*.csv")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& file : files)
        candidates.append({file, PartialResultsRunStart(file.fileName()).value_or(file.lastModified())});
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        if (a.started != b.started) return a.started > b.started;
        return a.file.lastModified() > b.file.lastModified();
    });
    return candidates;
}

}  // namespace

std::optional<InterruptedHarvest> FindInterruptedHarvest(const QString& folder)
{
    for (const Candidate& candidate : NewestFirst(folder)) {
        // A file that cannot be read is not one to go on from: the next older one may be.
        const Result<QList<VacancyRow>> rows = ReadResultsFile(candidate.file.absoluteFilePath());
        if (rows && !rows->isEmpty())
            return InterruptedHarvest{candidate.file.absoluteFilePath(), *rows, candidate.started};
    }
    return std::nullopt;
}

QString ContinueQuestion(const InterruptedHarvest& harvest)
{
    return QStringLiteral("Продолжить прерванный сбор (вакансий: %1, от %2)?")
        .arg(harvest.rows.size())
        .arg(harvest.started.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

}  // namespace kadrum
