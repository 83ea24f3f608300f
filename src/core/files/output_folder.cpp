#include "files/output_folder.h"

#include <QDir>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace kadrum {

QString PrepareOutputFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString shown = QDir::toNativeSeparators(dir.absolutePath());
    std::error_code error;
    std::filesystem::create_directories(dir.filesystemAbsolutePath(), error);
    if (error) {
        return QStringLiteral("Не удалось создать папку для результатов: %1 (%2)")
            .arg(shown, QString::fromLocal8Bit(error.message()));
    }
    QTemporaryFile probe(dir.absoluteFilePath(QStringLiteral(".kadrum-check-XXXXXX")));
    if (!probe.open()) {
        return QStringLiteral("Папка для результатов недоступна для записи: %1 (%2)").arg(shown, probe.errorString());
    }
    return {};  // the probe is removed with the object
}

bool FolderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).absoluteFilePath(QStringLiteral(".kadrum-check-XXXXXX")));
    return probe.open();  // removed with the object
}

}  // namespace kadrum
