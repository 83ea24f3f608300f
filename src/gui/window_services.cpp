#include "window_services.h"

#include "main_window.h"
#include "startup_checks.h"
#include "system/desktop.h"

#include <QApplication>
#include <QMessageBox>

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
    services.openFile = [](const QString& path) { OpenWithDefaultProgram(path); };  // its result is not examined
    services.confirmCloseMidRun = [](const QString& question) {
        return QMessageBox::question(nullptr, kWindowTitle, question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    };
    return services;
}

}  // namespace kadrum
