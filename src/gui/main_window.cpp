#include "main_window.h"

#include "bar_captions.h"
#include "run/search_list.h"
#include "startup_checks.h"
#include "system/uptime_clock.h"
#include "window_settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>

namespace kadrum {
namespace {

// The window is often started from a menu, where a bare file name says nothing of where to look:
// its log names every file by its whole path.
RunOptions WithFullPathsInLog(RunOptions options)
{
    options.logsFullPaths = true;
    return options;
}

}  // namespace

MainWindow::MainWindow(RunOptions options, WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), controller_(*this, WithFullPathsInLog(std::move(options))),
      runStatus_(controller_.Options().uptimeMs ? controller_.Options().uptimeMs : RunStatus::Clock(&SystemUptimeMs))
{
    CreateControls(controller_.Options().siteBaseAddress);
    RestoreRemembered();
    ShowDailySchedule();
    ShowScheduledRunNews();
    addressEdit_->installEventFilter(this);

    connect(startButton_, &QPushButton::clicked, this, &MainWindow::StartClicked);
    connect(pauseButton_, &QPushButton::clicked, &controller_, &RunController::PauseClicked);
    connect(stopButton_, &QPushButton::clicked, &controller_, &RunController::StopClicked);
    connect(addressEdit_, &AddressField::Clicked, addressEdit_, &QPlainTextEdit::selectAll);
    connect(addressEdit_, &AddressField::ExtraHeightChanged, this, &MainWindow::PlaceControlsKeepingTheLogEnd);
    connect(&controller_, &RunController::RunFinished, this, &MainWindow::OnRunFinished);
    connect(&controller_.Log(), &RunLog::EntryAdded, this, &MainWindow::ShowLogEntry);
    connect(&controller_.Log(), &RunLog::Cleared, this, [this] { logFeeder_->Clear(); });
    connect(onlyNewBox_, &QCheckBox::toggled, this, [](bool onlyNew) { RememberOnlyNew(onlyNew); });
    connect(folderRow_, &OutputFolderRow::ChooseClicked, this, &MainWindow::ChooseOutputFolder);
    connect(folderRow_, &OutputFolderRow::OpenClicked, this, &MainWindow::OpenOutputFolder);
    connect(scheduleRow_, &DailyScheduleRow::Changed, this, &MainWindow::DailyScheduleChanged);
}

MainWindow::~MainWindow()
{
    // Closing waits for the run to end; a window destroyed without being closed must still not
    // leave a worker reporting to it.
    disconnect(&controller_, nullptr, this, nullptr);
    disconnect(&controller_.Log(), nullptr, this, nullptr);
    controller_.Shutdown();
}

void MainWindow::GreetOnFirstShow()
{
    const StartupProblem problem = CheckStartupFolder(services_.executableFolder);
    if (problem != StartupProblem::None) {
        services_.showStartupWarning(StartupWarningText(problem));
        services_.endProgram();
        return;
    }
    controller_.Log().AddNote(kGreeting);
}

void MainWindow::ShowLogEntry(const LogEntry& entry) { logFeeder_->Append(entry.Lines().join(u'\n')); }

QString MainWindow::LogText() const
{
    logFeeder_->Flush();
    return logView_->toPlainText();
}

void MainWindow::SetAddressText(const QString& address) { addressEdit_->setPlainText(address); }

void MainWindow::SetAddressForThisLaunch(const QString& address)
{
    addressEdit_->setPlainText(address);
    remembersAddress_ = false;
}

// ---- FrontEnd -----------------------------------------------------------------------------------

QStringList MainWindow::Addresses() const { return AddressLines(addressEdit_->toPlainText()); }

void MainWindow::Show(const RunEvent& event)
{
    std::visit(Overloaded{
                   [this](const report::RunStarted&) {
                       scheduledRunLabel_->hide();
                       SetInputEnabled(false);
                   },
                   [this](const report::RunEnded&) {
                       const HarvestWorker* worker = controller_.CurrentWorker();
                       partialFileName_ = worker ? worker->PartialFileName() : QString();
                       SetInputEnabled(true);
                       ShowBarsAsReached();
                   },
                   [this](const report::PageBar& shown) { ShowPageBar(BarState(shown.bar)); },
                   [this](const report::VacancyBar& shown) { ShowVacancyBar(BarState(shown.bar)); },
                   [this](const report::CardStep& step) { ShowVacancyBar(BarState(step.bar)); },
                   [this](const report::Counts& shown) { ShowCounts(shown.counts); },
                   [this](const report::Pause& shown) { ShowPause(shown.pause); },
                   [this](const report::BarsZeroed&) { ZeroBarPositions(); },
                   [this](const report::ResultsSaved& saved) {
                       resultsSaved_ = true;
                       lastSavedResults_ = saved.path;
                   },
                   [this](const report::ResultsOpened& opened) { OpenResultsFile(opened.path); },
                   [this](const report::SignInRefused& refused) { refusedLogin_ = refused.login; },
                   [](const auto&) {},
               },
               event);
}

// A card's turn: shown with its counts, a few times a second at most.
void MainWindow::ShowVacancyBar(const ProgressBarState& bar)
{
    vacancyBarState_ = bar;
    if (bar.Position() > 0) reachedVacancyBar_ = bar;
    runDisplay_->Request();
}

void MainWindow::ShowPageBar(const ProgressBarState& bar)
{
    pageBar_->ShowState(bar);
    if (bar.Position() > 0) reachedPageBar_ = bar;
    ShowBarCaptions();
}

void MainWindow::ShowBarCaptions()
{
    vacancyBar_->SetCaption(VacancyBarCaption(vacancyBar_->State()));
    pageBar_->SetCaption(PageBarCaption(pageBar_->State(), shownCounts_));
}

void MainWindow::ZeroBarPositions()
{
    runDisplay_->Flush();
    vacancyBarState_.SetPosition(0);
    vacancyBar_->SetPosition(0);
    pageBar_->SetPosition(0);
    ShowBarCaptions();
}

// The run emptied its bars as it ended: they show again how far it got, a run walked to its end
// full.
void MainWindow::ShowBarsAsReached()
{
    vacancyBarState_ = reachedVacancyBar_;
    vacancyBar_->ShowState(reachedVacancyBar_);
    pageBar_->ShowState(reachedPageBar_);
    ShowBarCaptions();
}

void MainWindow::OpenResultsFile(const QString& path)
{
    if (services_.openFile(path)) return;
    controller_.Log().AddEvent(QStringLiteral("Не удалось открыть файл с результатами: %1 — откройте его вручную")
                                   .arg(QDir::toNativeSeparators(path)));
}

// ---- Window events ------------------------------------------------------------------------------

bool MainWindow::event(QEvent* event)
{
    // The window's own font is set before its controls are made; the bars are made last.
    const bool controlsMade = pageBar_ != nullptr;
    if (controlsMade && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange)) {
        PlaceControlsKeepingTheLogEnd();
    }
    return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // Queued, so that a warning box opens over the window rather than before it appears.
    QMetaObject::invokeMethod(this, &MainWindow::GreetOnFirstShow, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControlsKeepingTheLogEnd();
}

// A smaller log (a smaller window, a taller address field) keeps its top line, which would leave it
// short of its end and no longer following new lines: a log at its end stays there.
void MainWindow::PlaceControlsKeepingTheLogEnd()
{
    QScrollBar* logScroll = logView_->verticalScrollBar();
    const bool logAtEnd = logScroll->value() == logScroll->maximum();
    PlaceControls();
    if (logAtEnd) logScroll->setValue(logScroll->maximum());
}

// The question asked before closing mid-run, naming the partial file when the run has one.
QString CloseQuestion(const QString& partialFileName)
{
    const QString question = QStringLiteral("Остановить сбор и закрыть окно?");
    if (partialFileName.isEmpty()) return question;
    return question + QStringLiteral(" Собранные данные останутся в файле ") + partialFileName;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!controller_.CurrentWorker()) {
        RememberOnClose();
        event->accept();
        return;
    }
    if (closeWhenRunEnds_) {
        event->ignore();  // already closing: the run is ending
        return;
    }
    if (services_.confirmCloseMidRun) {
        // Yes acts as стоп, so the run saves its log and keeps its rows; the window closes after.
        event->ignore();
        if (!services_.confirmCloseMidRun(CloseQuestion(controller_.CurrentWorker()->PartialFileName()))) return;
        if (!controller_.CurrentWorker()) {
            close();  // the run ended while the question was open
            return;
        }
        closeWhenRunEnds_ = true;
        controller_.StopClicked();
        return;
    }
    // Waiting here for the worker could wait for ourselves (a close made by a call the run hands
    // over to the window): tell the run to end, and close when it has.
    closeWhenRunEnds_ = true;
    controller_.BeginShutdown();
    event->ignore();
}

void MainWindow::OnRunFinished(RunOutcome outcome)
{
    ForgetContinuedHarvest(outcome);
    if (outcome == RunOutcome::Stopped) SaveStoppedRunWorkbook();
    // A run with gaps saved what it collected: the link opens it, as after стоп.
    if (outcome == RunOutcome::FinishedWithGaps && !lastSavedResults_.isEmpty()) ShowCollectedLink(lastSavedResults_);
    runStatus_.End(outcome == RunOutcome::Finished);
    ShowRunStatus();
    if (closeWhenRunEnds_) {
        close();
        return;
    }
    // Queued: the dialog opens once the run's end has been shown.
    if (outcome == RunOutcome::Refused && refusedLogin_)
        QMetaObject::invokeMethod(this, &MainWindow::OfferAnotherAccount, Qt::QueuedConnection);
}

// Enter in a one-line address field acts as START, and Ctrl+Enter in any; Shift+Enter, or Enter
// among several addresses, adds a line for the next one. Other keys are left to the field.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == addressEdit_ && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        const bool addsLine = press->modifiers().testFlag(Qt::ShiftModifier)
                              || (addressEdit_->blockCount() > 1 && !press->modifiers().testFlag(Qt::ControlModifier));
        if (enter && addsLine) {
            addressEdit_->textCursor().insertBlock();
            return true;
        }
        if (enter) {
            StartClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kadrum
