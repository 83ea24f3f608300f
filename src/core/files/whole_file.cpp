/*
 * Hands the caller a part file to fill, then syncs and renames it, a scope guard covering every
 * failure after its making.
 */
#include "files/whole_file.h"

#include <QDir>
#include <QScopeGuard>

namespace kadrum {

Result<QString> WriteWholeFile(const QString& folder, const QString& fileName,
                               const std::function<Result<void>(NewFile& part)>& write)
{
    Result<std::unique_ptr<NewFile>> made =
        NewFile::Make(folder, fileName + QStringLiteral(".part"), QDir(folder).absoluteFilePath(fileName));
    if (!made) return std::move(made).Error();
    NewFile& part = **made;
    auto removePart = qScopeGuard([&] { part.Remove(); });
    if (Result<void> written = write(part); !written) return std::move(written).Error();
    // Must precede the rename, so the final name never stands for unsynced contents.
    if (Result<void> synced = part.Sync(); !synced) return std::move(synced).Error();
    Result<QString> path = part.Rename(fileName);
    // Once renamed, the part is the result itself; the guard would remove it.
    if (path) removePart.dismiss();
    return path;
}

}  // namespace kadrum
