/*
 * Picks the form in which the log names a file, letting IsSameFolder compare the folders rather
 * than their spellings.
 */
#include "run/shown_file.h"

#include "system/same_folder.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

QString ShownFile(const RunOptions& options, const QString& path)
{
    const QFileInfo file(path);
    if (!options.logsFullPaths && IsSameFolder(file.absolutePath(), options.outputFolder)) return file.fileName();
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

}  // namespace kadrum
