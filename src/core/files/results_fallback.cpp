/*
 * Builds an ordered list of candidate folders, then walks such a list until one save succeeds,
 * gathering one reason per failed folder; the writing itself is left to the callback.
 */
#include "files/results_fallback.h"

#include "files/output_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace kadrum {

QStringList ResultsFolders(const QString& askedFolder)
{
    QStringList folders;
    for (const QString& folder :
         {askedFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::tempPath()}) {
        // QDir would take an empty path as the current directory.
        if (folder.isEmpty()) continue;
        // Duplicates are found by exact text, so the path is normalised first: /tmp/a/../b becomes
        // /tmp/b.
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(path)) folders.append(path);
    }
    return folders;
}

FallbackSave SaveInFirstUsableFolder(const QStringList& folders,
                                     const std::function<Result<QString>(const QString&)>& save)
{
    FallbackSave result;
    for (const QString& folder : folders) {
        if (const QString problem = PrepareOutputFolder(folder); !problem.isEmpty()) {
            result.reasons.append(problem);
            continue;
        }
        Result<QString> saved = save(folder);
        if (saved) {
            result.path = *saved;
            return result;
        }
        result.reasons.append(saved.Error().message);
    }
    return result;
}

}  // namespace kadrum
