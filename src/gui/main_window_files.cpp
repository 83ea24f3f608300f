// The window's files: what it keeps between launches, the output folder in view, and going on
// from a harvest that was interrupted.
#include "files/account_file.h"
#include "files/results_file.h"
#include "files/results_reader.h"
#include "guide_file.h"
#include "files/results_workbook.h"
#include "interrupted_harvest.h"
#include "main_window.h"
#include "run/search_list.h"
#include "window_output_folder.h"
#include "run/command_line.h"
#include "run/search_list.h"
#include "window_settings.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace kadrum {

void MainWindow::RestoreRemembered()
{
    const RememberedWindow remembered = LoadRememberedWindow();
    if (remembered.address) addressEdit_->setPlainText(*remembered.address);
    // --only-new on the command line ticks the box for this launch; the box as last left otherwise.
    onlyNewBox_->setChecked(controller_.Options().onlyNew || remembered.onlyNew);
    // A folder given for this launch (--out-dir) is used and not kept.
    if (controller_.Options().outputFolder.isEmpty()) {
        controller_.SetOutputFolder(remembered.outputFolder.isEmpty() ? DefaultWindowOutputFolder(services_)
                                                                      : remembered.outputFolder);
    }
    folderRow_->ShowFolder(controller_.Options().outputFolder);
    scheduleRow_->ShowSchedule(false, remembered.dailyTime);
    // restoreGeometry brings a window saved on a screen that is gone back onto one, and the window's
    // minimum size holds.
    if (!remembered.geometry.isEmpty()) restoreGeometry(remembered.geometry);
}

void MainWindow::RememberOnClose()
{
    RememberGeometry(saveGeometry());
    if (remembersAddress_) RememberAddress(addressEdit_->toPlainText());
    // The daily harvest collects the searches as the window was left with them.
    if (scheduleRow_->IsOn()) WriteSearchesFile();
}

void MainWindow::UseOutputFolder(const QString& folder)
{
    controller_.SetOutputFolder(folder);
    folderRow_->ShowFolder(folder);
    KeepDailyScheduleCurrent();
}

void MainWindow::ChooseOutputFolder()
{
    if (!services_.chooseFolder) return;
    const QString chosen = services_.chooseFolder(OutputFolder());
    if (chosen.isEmpty()) return;
    const QString folder = QDir(chosen).absolutePath();
    UseOutputFolder(folder);
    RememberOutputFolder(folder);
}

// The default folder in the documents is made by the first run: made here too, so that there is
// a folder to show.
void MainWindow::OpenOutputFolder()
{
    QDir().mkpath(OutputFolder());
    if (!services_.openFolder || services_.openFolder(OutputFolder())) return;
    controller_.Log().AddEvent(QStringLiteral("Не удалось открыть папку: %1 — откройте её вручную")
                                   .arg(QDir::toNativeSeparators(OutputFolder())));
}

void MainWindow::StartClicked()
{
    if (!AccountReadyToSignIn()) return;
    refusedLogin_.reset();
    const bool continues = OfferToContinue();
    if (remembersAddress_) RememberAddress(addressEdit_->toPlainText());
    if (scheduleRow_->IsOn()) WriteSearchesFile();
    resultsSaved_ = false;
    lastSavedResults_.clear();
    controller_.SetOnlyNew(onlyNewBox_->isChecked());
    if (controller_.Start() || !continues) return;
    // Refused before it began (the address, the folder): the next START asks again.
    controller_.SetResumedHarvest({}, {});
    continuedFrom_.clear();
}

bool MainWindow::AccountReadyToSignIn()
{
    // Addresses the run refuses anyway are shown how to write first: no account is needed for that.
    if (MakeSearchList(Addresses(), controller_.Options().siteBaseAddress).searches.isEmpty()) return true;
    const QStringList problems = AccountFileProblems(controller_.Options());
    if (problems.isEmpty() || !services_.askAccount) return true;
    return AskForAccount(problems.join(u'\n'), ReadAccountFile(controller_.Options().accountFolder).account.login);
}

bool MainWindow::AskForAccount(const QString& reason, const QString& login)
{
    const QString folder = controller_.Options().accountFolder;
    const std::optional<Account> account =
        services_.askAccount({reason, QDir::toNativeSeparators(AccountFilePath(folder)), login});
    if (!account) {
        controller_.Log().AddEvent(QStringLiteral("Логин и пароль не заданы: сбор не начат"));
        return false;
    }
    if (Result<void> written = WriteAccountFile(folder, *account); !written) {
        controller_.Log().AddEvent(written.Error().message);
        return false;
    }
    return true;
}

void MainWindow::OfferAnotherAccount()
{
    if (!refusedLogin_ || !services_.askAccount || controller_.CurrentWorker()) return;
    const QString login = *std::exchange(refusedLogin_, std::nullopt);
    const QString reason = QStringLiteral("Сайт не принял логин %1 с этим паролем.").arg(login);
    if (AskForAccount(reason, login)) StartClicked();
}

bool MainWindow::OfferToContinue()
{
    continuedFrom_.clear();
    // A run that goes on from --resume was asked for on the command line already.
    if (!services_.confirmContinue || !controller_.Options().resumedRows.isEmpty()) return false;
    RunOptions options = controller_.Options();
    options.outputFolder = OutputFolder();
    const QStringList searches = MakeSearchList(Addresses(), options.siteBaseAddress).searches;
    const std::optional<LeftoverPartialFile> harvest =
        FindInterruptedHarvest(options.outputFolder, options.HistoryPath(), searches);
    if (!harvest || !services_.confirmContinue(ContinueQuestion(*harvest))) return false;
    controller_.SetResumedHarvest(harvest->path, harvest->rows);
    continuedFrom_ = harvest->path;
    return true;
}

// A harvest gone on from and now saved whole is no longer interrupted: its file goes, as the
// run's own partial file does, so that the next START does not offer it again. A run stopped
// again or with gaps keeps it; its own partial file, newer, is the one offered next.
void MainWindow::ForgetContinuedHarvest(RunOutcome outcome)
{
    if (outcome == RunOutcome::Finished && resultsSaved_ && !continuedFrom_.isEmpty()) {
        QFile::remove(continuedFrom_);
        QFile::remove(WorkbookFileName(continuedFrom_));
    }
    continuedFrom_.clear();
}

// The partial file is the stopped run's whole record: its rows, read back, make the workbook.
void MainWindow::SaveStoppedRunWorkbook()
{
    if (partialFileName_.isEmpty()) return;
    const QString partial = QDir(OutputFolder()).absoluteFilePath(partialFileName_);
    const Result<QList<VacancyRow>> rows = ReadResultsFile(partial);
    if (!rows) {
        controller_.Log().AddEvent(rows.Error().message);
        return;
    }
    const QString workbook = WorkbookFileName(partial);
    if (const Result<WorkbookReport> written = WriteResultsWorkbook(workbook, *rows); !written) {
        controller_.Log().AddEvent(written.Error().message);
        return;
    }
    ShowCollectedLink(workbook);
}

void MainWindow::ShowCollectedLink(const QString& file)
{
    collectedWorkbook_ = file;
    collectedLink_->setText(QStringLiteral("<a href=\"open\">Открыть собранное в Excel</a>"));
    collectedLink_->setToolTip(QDir::toNativeSeparators(file));
    collectedLink_->show();
    PlaceControls();
}

void MainWindow::OpenCollectedWorkbook() { OpenResultsFile(collectedWorkbook_); }

void MainWindow::OpenGuide()
{
    const QString guide = GuideFile(services_.executableFolder);
    if (!guide.isEmpty() && services_.openFile(guide)) return;
    controller_.Log().AddEvent(guide.isEmpty()
                                   ? QStringLiteral("Справка не найдена: файл guide-ru.md должен лежать в папке docs "
                                                    "рядом с программой")
                                   : QStringLiteral("Не удалось открыть справку: %1 — откройте её вручную")
                                         .arg(QDir::toNativeSeparators(guide)));
}

}  // namespace kadrum
