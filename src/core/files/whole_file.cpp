#include "files/whole_file.h"

#include <QDir>
#include <QScopeGuard>

namespace kadrum {

QString WriteWholeFile(const QString& folder, const QString& fileName, const std::function<void(NewFile& part)>& write)
{
    NewFile part(folder, fileName + QStringLiteral(".part"), QDir(folder).absoluteFilePath(fileName));
    auto removePart = qScopeGuard([&] { part.Remove(); });
    write(part);
    part.Sync();
    const QString path = part.Rename(fileName);
    removePart.dismiss();
    return path;
}

}  // namespace kadrum
