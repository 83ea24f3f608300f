/*
 * Tries two places relative to the program's folder, in order, and returns the first existing path
 * with any ".." resolved.
 */
#include "guide_file.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

QString GuideFile(const QString& programFolder)
{
    const QDir folder(programFolder);
    for (const QString& place : {QStringLiteral("docs/guide-ru.md"), QStringLiteral("../share/doc/kadrum/guide-ru.md")}) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(place));
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

}  // namespace kadrum
