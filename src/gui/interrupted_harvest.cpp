#include "interrupted_harvest.h"

#include "files/vacancy_history.h"

#include <QFileInfo>

namespace kadrum {
namespace {

// Enough runs to tell which made a file left over (a year of daily harvests, and more).
constexpr int kRunsLookedAt = 1000;

}  // namespace

std::optional<LeftoverPartialFile> FindInterruptedHarvest(const QString& folder, const QString& historyPath,
                                                          const QStringList& searches)
{
    // A history that cannot be read knows no file: every one is offered with its searches unknown.
    Result<QList<RecordedRun>> runs = VacancyHistory::ReadRuns(historyPath, kRunsLookedAt);
    QList<LeftoverPartialFile> leftovers =
        FindLeftoverPartialFiles(folder, runs ? std::move(runs).Value() : QList<RecordedRun>(), searches);
    if (leftovers.isEmpty()) return std::nullopt;
    return std::move(leftovers.first());
}

QString ContinueQuestion(const LeftoverPartialFile& harvest)
{
    const QString rowsAndDate = QStringLiteral("вакансий: %1, от %2")
                                    .arg(harvest.rows.size())
                                    .arg(harvest.started.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    if (!harvest.searches) {
        return QStringLiteral("Продолжить прерванный сбор (%1)? По каким поискам он сделан, неизвестно: файла %2 "
                              "нет в истории сборов.")
            .arg(rowsAndDate, QFileInfo(harvest.path).fileName());
    }
    const QString searches = harvest.searches->size() == 1
                                 ? QStringLiteral("поиска ") + harvest.searches->first()
                                 : QStringLiteral("поисков ") + harvest.searches->join(QStringLiteral(", "));
    return QStringLiteral("Продолжить прерванный сбор %1 (%2)?").arg(searches, rowsAndDate);
}

}  // namespace kadrum
