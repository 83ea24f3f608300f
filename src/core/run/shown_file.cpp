#include "run/shown_file.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

QString ShownFile(const RunOptions& options, const QString& path)
{
    const QFileInfo file(path);
    if (!options.logsFullPaths && file.absolutePath() == QDir(options.outputFolder).absolutePath())
        return file.fileName();
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

}  // namespace kadrum
