/*
 * Fills the table of folders and callbacks through which the window reaches the desktop, using
 * Qt's dialogs, standard paths and URL opener. The folders are read once, when the table is built,
 * while the callbacks do their work at each call. The executable's folder is set first, because
 * the write check and the lookup of the command-line program both read it.
 */
#include "window_services.h"

#include "files/output_folder.h"
#include "main_window.h"
#include "startup_checks.h"
#include "system/desktop.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace kadrum {
namespace {

// No is the default button and closing the box counts as No, so only an explicit Yes returns true.
bool AskYesOrNo(const QString& question)
{
    return QMessageBox::question(nullptr, kWindowTitle, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

}  // namespace

WindowServices DesktopWindowServices()
{
    WindowServices services;
    services.executableFolder = QCoreApplication::applicationDirPath();
    services.executableFolderWritable = FolderTakesFiles(services.executableFolder);
    services.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    services.showStartupWarning = [](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, kStartupWarningCaption, text, QMessageBox::Ok);
        box.exec();
    };
    // Unlike the C function, this exit returns to its caller: it only tells the running event loop
    // to leave with code 1.
    services.endProgram = [] { QCoreApplication::exit(1); };
    // An empty text from the call counts as success, hence the test that turns it into true.
    services.openFile = [](const QString& path) { return OpenWithDefaultProgram(path).isEmpty(); };
    services.openFolder = [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    services.chooseFolder = [](const QString& current) {
        return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Папка для результатов"), current);
    };
    services.confirmContinue = &AskYesOrNo;
    services.confirmCloseMidRun = &AskYesOrNo;
    services.askAccount = [](const AccountQuestion& question) -> std::optional<Account> {
        AccountDialog dialog(question, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Entered();
    };
    services.dailySchedule = SystemDailySchedule();
    // Beside the window (.exe added on Windows), where both programs are installed.
    services.commandLineProgram = QStandardPaths::findExecutable(QStringLiteral("kadrum-cli"), {services.executableFolder});
    // The lookup gives an empty string when that folder holds no such program; the plain path then
    // keeps the field filled, though no file may be there.
    if (services.commandLineProgram.isEmpty())
        services.commandLineProgram = QDir(services.executableFolder).filePath(QStringLiteral("kadrum-cli"));
    services.settingsFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return services;
}

}  // namespace kadrum
