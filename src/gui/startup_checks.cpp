/*
 * Decides from the executable's folder whether the program may start there, and words the warning
 * if not. CheckStartupFolder looks at the path first and at the disk last; StartupWarningText
 * turns its result into text.
 */
#include "startup_checks.h"

#include "system/desktop.h"

#include <QFileInfo>

namespace kadrum {
namespace {

// The folder with "/" separators and a closing "/", so that a folder name can be matched whole.
QString NormalisedFolder(const QString& folder)
{
    // For example, C:\Apps\kadrum becomes C:/Apps/kadrum/, to which a file name can be added
    // directly.
    QString path = folder;
    path.replace(u'\\', u'/');
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

}  // namespace

StartupProblem CheckStartupFolder(const QString& executableFolder)
{
    const QString folder = NormalisedFolder(executableFolder);
    // Tested before Temp, since an archiver often unpacks below the temporary folder and this
    // answer is the more exact one.
    if (folder.contains(QStringLiteral("Rar$"), Qt::CaseSensitive)) return StartupProblem::InsideArchive;
    // The slashes make it a whole folder name: /Templates/ does not match, while a path ending in
    // Temp does, thanks to the added slash.
    if (folder.contains(QStringLiteral("/Temp/"), Qt::CaseInsensitive)) return StartupProblem::TemporaryFolder;
    const QString tlsLibrary = TlsLibraryFileName();
    // An empty library name means there is no file to look for.
    if (!tlsLibrary.isEmpty() && !QFileInfo::exists(folder + tlsLibrary)) return StartupProblem::MissingFiles;
    return StartupProblem::None;
}

QString StartupWarningText(StartupProblem problem)
{
    const QString lastLine = QStringLiteral(
        "Для корректной работы программы извлеките файлы программы из архива в отдельную папку. "
        "Это можно сделать, кликнув правой кнопкой мыши на архиве и выбрав пункт меню \"Извлечь все\"");
    const QString crlf = QStringLiteral("\r\n");
    switch (problem) {
    case StartupProblem::None: return {};
    case StartupProblem::InsideArchive:
        return QStringLiteral("Вы запустили программу изнутри архива!") + crlf + lastLine;
    case StartupProblem::TemporaryFolder:
        return QStringLiteral("Программа запущена из временной папки!") + crlf
               + QStringLiteral("Скорее всего, Вы запустили программу изнутри архива.") + crlf + lastLine;
    case StartupProblem::MissingFiles:
        return QStringLiteral("Программа не обнаружила необходимые для работы файлы!") + crlf
               + QStringLiteral("Вероятно, Вы запустили программу изнутри архива!") + crlf + lastLine;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

}  // namespace kadrum
