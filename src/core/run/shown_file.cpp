#include "run/shown_file.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {
namespace {

// Whether two spellings name one folder, as the file system sees it: a folder has many spellings
// (on Windows a drive letter in either case, either separator, a path without its drive; anywhere
// a trailing separator, a relative path, a link), so the strings alone cannot tell.
bool IsSameFolder(const QString& one, const QString& other)
{
    const QFileInfo first(one);
    const QFileInfo second(other);
    // Both must exist: QFileInfo takes two missing folders for the same one.
    if (first.isDir() && second.isDir()) return first == second;
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

}  // namespace

QString ShownFile(const RunOptions& options, const QString& path)
{
    const QFileInfo file(path);
    if (!options.logsFullPaths && IsSameFolder(file.absolutePath(), options.outputFolder)) return file.fileName();
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

}  // namespace kadrum
