/*
 * Builds a tab-separated table from recorded runs: a header line, then each run's fields turned to
 * text and joined in the header's order. Nothing is sorted or filtered here, so the caller decides
 * which runs appear and in what order.
 */
#include "run/runs_listing.h"

#include <QDir>

namespace kadrum {
namespace {

QString TimeOrDash(const std::optional<QDateTime>& time)
{
    return time ? time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QStringLiteral("-");
}

QString FileOrDash(const QString& path) { return path.isEmpty() ? QStringLiteral("-") : QDir::toNativeSeparators(path); }

}  // namespace

QString EndingWord(const RecordedRun& run)
{
    // Tested before the switch, which reads the optional's value and so needs one to be there.
    if (!run.ending) return QStringLiteral("не завершён");
    switch (*run.ending) {
    case RunEnding::Finished: return QStringLiteral("готово");
    case RunEnding::FinishedWithGaps: return QStringLiteral("с пропусками");
    case RunEnding::Stopped: return QStringLiteral("остановлен");
    case RunEnding::Refused: return QStringLiteral("вход отклонён");
    case RunEnding::NotSaved: return QStringLiteral("не сохранено");
    }
    // Reached only by a value outside the endings above; the switch has no default, so a compiler
    // can warn when a new ending lacks its word.
    return {};
}

QString RunsListing(const QList<RecordedRun>& runs)
{
    QString text = QStringLiteral("начало\tконец\tитог\tсобрано\tв файле результатов\tфайл результатов\t"
                                  "частичный файл\tпоиски\tпо расписанию\n");
    for (const RecordedRun& run : runs) {
        // These must stay in the order of the header's nine names: a column added here needs its
        // name at the same place there.
        const QStringList columns = {TimeOrDash(run.started),
                                     TimeOrDash(run.ended),
                                     EndingWord(run),
                                     QString::number(run.collected),
                                     QString::number(run.delivered),
                                     FileOrDash(run.resultsFile),
                                     FileOrDash(run.partialFile),
                                     run.searches.join(u' '),
                                     run.scheduled ? QStringLiteral("да") : QStringLiteral("нет")};
        text += columns.join(u'\t') + u'\n';
    }
    return text;
}

}  // namespace kadrum
