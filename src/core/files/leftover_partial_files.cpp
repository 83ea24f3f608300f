/*
 * Picks the partial results in an output folder that are worth resuming for a set of searches.
 * Each file is matched by path to the run in the history that made it. A match is dropped when its
 * searches differ or a later run finished them, while a file without a match is kept with no
 * searches set. Only then are the rows read, and what remains is sorted by run start, newest
 * first.
 */
#include "files/leftover_partial_files.h"

#include "files/partial_results.h"
#include "files/results_reader.h"
#include "system/same_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace kadrum {
namespace {

bool IsSameFile(const QFileInfo& file, const QString& recordedPath)
{
    // A run recorded without a partial file has an empty path, which must match nothing.
    const QFileInfo recorded(recordedPath);
    return !recordedPath.isEmpty() && recorded.fileName() == file.fileName()
           && IsSameFolder(recorded.absolutePath(), file.absolutePath());
}

bool SameSearches(const QStringList& one, const QStringList& other)
{
    // Order and repeats do not count: the lists a, b, a and b, a are equal.
    return QSet<QString>(one.begin(), one.end()) == QSet<QString>(other.begin(), other.end());
}

const RecordedRun* RunThatMade(const QFileInfo& file, const QList<RecordedRun>& runs)
{
    const auto run =
        std::find_if(runs.begin(), runs.end(), [&file](const RecordedRun& r) { return IsSameFile(file, r.partialFile); });
    // The pointer leads into `runs`, so it holds only while that list is left unchanged.
    return run == runs.end() ? nullptr : &*run;
}

// Whether a run after `run`, of its searches, collected everything: what the partial file holds is
// in that run's results.
bool FinishedLater(const RecordedRun& run, const QList<RecordedRun>& runs)
{
    return std::any_of(runs.begin(), runs.end(), [&run](const RecordedRun& later) {
        return later.id > run.id && later.ending == RunEnding::Finished && SameSearches(later.searches, run.searches);
    });
}

}  // namespace

QList<LeftoverPartialFile> FindLeftoverPartialFiles(const QString& folder, const QList<RecordedRun>& runs,
                                                    const QStringList& searches)
{
    QList<LeftoverPartialFile> leftovers;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("partial-results-*.csv")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& file : files) {
        std::optional<QStringList> madeFor;
        if (const RecordedRun* run = RunThatMade(file, runs)) {
            if (!SameSearches(run->searches, searches) || FinishedLater(*run, runs)) continue;
            madeFor = run->searches;
        }
        Result<QList<VacancyRow>> rows = ReadResultsFile(file.absoluteFilePath());
        if (!rows || rows->isEmpty()) continue;
        leftovers.append({file.absoluteFilePath(), std::move(rows).Value(),
                          PartialResultsRunStart(file.fileName()).value_or(file.lastModified()), madeFor});
    }
    std::stable_sort(leftovers.begin(), leftovers.end(), [](const LeftoverPartialFile& a, const LeftoverPartialFile& b) {
        // Two runs started in the same second share the time in their names, so the file written
        // last goes first.
        if (a.started != b.started) return a.started > b.started;
        return QFileInfo(a.path).lastModified() > QFileInfo(b.path).lastModified();
    });
    return leftovers;
}

}  // namespace kadrum
