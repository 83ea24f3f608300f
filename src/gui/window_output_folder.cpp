/*
 * Turns the folder facts already gathered in the services into one absolute path, without creating
 * the folder.
 */
#include "window_output_folder.h"

#include <QDir>

namespace kadrum {

QString DefaultWindowOutputFolder(const WindowServices& services)
{
    if (services.executableFolderWritable) return QDir(services.executableFolder).absolutePath();
    return QDir(services.documentsFolder).absoluteFilePath(QStringLiteral("Kadrum"));
}

}  // namespace kadrum
