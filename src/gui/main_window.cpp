#include "main_window.h"

#include "startup_checks.h"
#include "system/uptime_clock.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace kadrum {

MainWindow::MainWindow(RunOptions options, WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), controller_(*this, std::move(options)),
      runStatus_(controller_.Options().uptimeMs ? controller_.Options().uptimeMs : RunStatus::Clock(&SystemUptimeMs))
{
    CreateControls(controller_.Options().siteBaseAddress);
    addressEdit_->installEventFilter(this);

    connect(startButton_, &QPushButton::clicked, &controller_, &RunController::Start);
    connect(pauseButton_, &QPushButton::clicked, &controller_, &RunController::PauseClicked);
    connect(stopButton_, &QPushButton::clicked, &controller_, &RunController::StopClicked);
    connect(addressEdit_, &ClickableLineEdit::Clicked, addressEdit_, &QLineEdit::selectAll);
    connect(&controller_, &RunController::RunFinished, this, &MainWindow::OnRunFinished);
    connect(&controller_.Log(), &RunLog::EntryAdded, this, &MainWindow::ShowLogEntry);
    connect(&controller_.Log(), &RunLog::Cleared, this, [this] { logFeeder_->Clear(); });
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

void MainWindow::SetAddressText(const QString& address) { addressEdit_->setText(address); }

// ---- FrontEnd -----------------------------------------------------------------------------------

QString MainWindow::AddressText() const { return addressEdit_->text(); }

// A card's turn: shown with its counts, a few times a second at most.
void MainWindow::ShowVacancyBar(const ProgressBarState& bar)
{
    vacancyBarState_ = bar;
    runDisplay_->Request();
}

void MainWindow::ShowPageBar(const ProgressBarState& bar) { pageBar_->ShowState(bar); }

void MainWindow::ZeroBarPositions()
{
    runDisplay_->Flush();
    vacancyBarState_.SetPosition(0);
    vacancyBar_->SetPosition(0);
    pageBar_->SetPosition(0);
}

void MainWindow::OpenResultsFile(const QString& path) { services_.openFile(path); }

// ---- Window events ------------------------------------------------------------------------------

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
    // A smaller log keeps its top line, which would leave it short of its end and no longer
    // following new lines: a log at its end stays there.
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

void MainWindow::OnRunFinished()
{
    if (closeWhenRunEnds_) close();
}

// Enter in the address field acts as START; other keys are left to the field.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == addressEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            controller_.Start();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kadrum
