#include "system/desktop.h"

#include <QProcess>

namespace kadrum {

QString OpenWithDefaultProgram(const QString& path)
{
    // The path goes to the opener as one argument, never through a shell.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {path})) return {};
    return QStringLiteral("нет программы xdg-open (пакет xdg-utils)");
}

bool GraphicalDisplayAvailable(const QStringList& arguments)
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || arguments.contains(QStringLiteral("-platform"));
}

QString TlsLibraryFileName() { return {}; }

}  // namespace kadrum
