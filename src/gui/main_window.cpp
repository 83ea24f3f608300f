#include "main_window.h"

#include "startup_checks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace kadrum {

MainWindow::MainWindow(RunOptions options, WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), controller_(*this, std::move(options))
{
    CreateControls(controller_.Options().siteBaseAddress);
    UrlEdit->installEventFilter(this);

    connect(StartButton, &QPushButton::clicked, this, &MainWindow::StartButtonClick);
    connect(PauseButton, &QPushButton::clicked, this, &MainWindow::PauseButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &MainWindow::StopButtonClick);
    connect(ResumeTimer, &QTimer::timeout, this, &MainWindow::ResumeTimerTimer);
    connect(UrlEdit, &ClickableLineEdit::Clicked, this, &MainWindow::UrlEditClick);
    connect(&controller_, &RunController::RunFinished, this, &MainWindow::OnRunFinished);
}

MainWindow::~MainWindow()
{
    // Closing waits for the run to end; a window destroyed without being closed must still not
    // leave a worker reporting to it.
    disconnect(&controller_, nullptr, this, nullptr);
    ResumeTimer->stop();
    controller_.Shutdown();
}

// ---- Handlers -----------------------------------------------------------------------------------

void MainWindow::FormShow()
{
    const StartupProblem problem = CheckStartupFolder(services_.executableFolder);
    if (problem != StartupProblem::None) {
        services_.showStartupWarning(StartupWarningText(problem));
        services_.endProgram();
        return;
    }
    AppendLog(kGreeting);
}

void MainWindow::StartButtonClick() { controller_.Start(); }

void MainWindow::PauseButtonClick() { controller_.PauseClicked(); }

void MainWindow::StopButtonClick() { controller_.StopClicked(); }

void MainWindow::ResumeTimerTimer()
{
    ResumeTimer->stop();  // one firing per arming
    controller_.ResumeTimerFired();
}

void MainWindow::UrlEditClick() { UrlEdit->selectAll(); }

bool MainWindow::UrlEditKeyPress(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    StartButtonClick();
    return true;
}

// ---- FrontEnd -----------------------------------------------------------------------------------

void MainWindow::AppendLog(const QString& text) { LogsMemo->appendPlainText(text); }

void MainWindow::ClearLog() { LogsMemo->clear(); }

QString MainWindow::LogText() const { return LogsMemo->toPlainText(); }

QString MainWindow::AddressText() const { return UrlEdit->text(); }

void MainWindow::SetInputEnabled(bool enabled)
{
    UrlEdit->setEnabled(enabled);
    StartButton->setEnabled(enabled);
}

void MainWindow::ShowVacancyBar(const ProgressBarState& bar) { ProgressBar->ShowState(bar); }

void MainWindow::ShowStagesBar(const ProgressBarState& bar) { StagesProgressBar->ShowState(bar); }

void MainWindow::ZeroBarPositions()
{
    ProgressBar->SetPosition(0);
    StagesProgressBar->SetPosition(0);
}

void MainWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void MainWindow::ArmResumeTimer(int intervalMs)
{
    ResumeTimer->setInterval(intervalMs);
    ResumeTimer->start();
}

void MainWindow::OpenResultsFile(const QString& path) { services_.openFile(path); }

// ---- Window events ------------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // Queued, so that a warning box opens over the window rather than before it appears.
    QMetaObject::invokeMethod(this, &MainWindow::FormShow, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!controller_.CurrentScraper()) {
        event->accept();
        return;
    }
    // A close can arrive inside a hand-off (a bar update handles pending events), where waiting for
    // the worker would wait for ourselves: tell the run to end, and close when it has.
    closeWhenRunEnds_ = true;
    ResumeTimer->stop();
    controller_.BeginShutdown();
    event->ignore();
}

void MainWindow::OnRunFinished()
{
    if (closeWhenRunEnds_) close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == UrlEdit && event->type() == QEvent::KeyPress && UrlEditKeyPress(static_cast<QKeyEvent&>(*event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kadrum
