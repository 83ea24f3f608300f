#include "window_services.h"

#include "startup_checks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace kadrum {

WindowServices DesktopWindowServices()
{
    WindowServices services;
    services.executableFolder = QCoreApplication::applicationDirPath();
    services.showStartupWarning = [](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, kStartupWarningCaption, text, QMessageBox::Ok);
        box.exec();
    };
    services.endProgram = [] { QCoreApplication::exit(1); };
    services.openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return services;
}

}  // namespace kadrum
