/*
 * Checks that an output folder can take files by making a temporary one in it, after creating the
 * folder if the caller wants it prepared.
 */
#include "files/output_folder.h"

#include <QDir>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>
#include <system_error>

namespace kadrum {
namespace {

// Why no file can be made in `dir`, found by making one (removed again); nothing when one can.
std::optional<QString> ProbeProblem(const QDir& dir)
{
    // The X's are replaced to give a free name, and the destructor removes the file.
    QTemporaryFile probe(dir.absoluteFilePath(QStringLiteral(".kadrum-check-XXXXXX")));
    if (probe.open()) return std::nullopt;
    return probe.errorString();
}

}  // namespace

QString PrepareOutputFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString shown = QDir::toNativeSeparators(dir.absolutePath());
    std::error_code error;
    // An existing folder is no error here; with an error code given, a refusal by the system is
    // returned, not thrown.
    std::filesystem::create_directories(dir.filesystemAbsolutePath(), error);
    if (error) {
        return QStringLiteral("Не удалось создать папку для результатов: %1 (%2)")
            .arg(shown, QString::fromLocal8Bit(error.message()));
    }
    if (const std::optional<QString> problem = ProbeProblem(dir))
        return QStringLiteral("Папка для результатов недоступна для записи: %1 (%2)").arg(shown, *problem);
    return {};
}

bool FolderTakesFiles(const QString& folder) { return !ProbeProblem(QDir(folder)); }

}  // namespace kadrum
