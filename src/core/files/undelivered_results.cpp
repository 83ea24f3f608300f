/*
 * Keeps the list as a small text file that is read and rewritten as a whole. To change an entry, a
 * caller reads the list, edits it and writes all of it back.
 */
#include "files/undelivered_results.h"

#include "files/file_failure.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kadrum {
namespace {

QString ListPath(const QString& folder) { return QDir(folder).filePath(kUndeliveredResultsFileName.toString()); }

}  // namespace

QList<UndeliveredResults> ReadUndeliveredResults(const QString& folder)
{
    QFile file(ListPath(folder));
    QList<UndeliveredResults> list;
    // A list that exists but cannot be opened looks the same to the caller as no list.
    if (!file.open(QIODevice::ReadOnly)) return list;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype tab = text.indexOf(u'\t');
        // The piece after the final line break is empty, so indexOf gives -1 and it is skipped
        // here.
        if (tab <= 0) continue;
        // The first tab divides the line: in "/out/a.csv<TAB>dev" it is at 10, so left(10) is the
        // path and mid(11) is "dev".
        list.append({text.left(tab), text.mid(tab + 1)});
    }
    return list;
}

Result<void> WriteUndeliveredResults(const QString& folder, const QList<UndeliveredResults>& list)
{
    const QString path = ListPath(folder);
    if (list.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            return FileFailed(QStringLiteral("Не удалось удалить файл %1").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    QByteArray text;
    for (const UndeliveredResults& entry : list) text += (entry.resultsFile + u'\t' + entry.search + u'\n').toUtf8();
    QSaveFile file(path);
    // QSaveFile replaces the old list only on commit, so a failed open or short write leaves that
    // list as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return FileFailed(QStringLiteral("Не удалось записать файл %1: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return {};
}

}  // namespace kadrum
