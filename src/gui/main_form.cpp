/*
 * Connects a one-address window to a RunController. Clicks, Enter in the address field and the
 * resume timer go down to the controller, which gets the form as its front end and can read the
 * address, write the log, move the bars and arm the timer through it. The controls must exist
 * before anything is connected or shown. Closing takes two passes while a run is on: the first
 * asks the run to end, and the RunFinished signal triggers the second.
 */
#include "main_form.h"

#include "startup_checks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace kadrum {

TMainForm::TMainForm(RunOptions options, WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), controller_(*this, std::move(options))
{
    CreateControls(controller_.Options().siteBaseAddress);
    // The filter sees each key before the field does, which lets Enter start a run.
    UrlEdit->installEventFilter(this);

    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);
    connect(PauseButton, &QPushButton::clicked, this, &TMainForm::PauseButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TMainForm::StopButtonClick);
    connect(ResumeTimer, &QTimer::timeout, this, &TMainForm::ResumeTimerTimer);
    connect(UrlEdit, &ClickableLineEdit::Clicked, this, &TMainForm::UrlEditClick);
    connect(&controller_, &RunController::RunFinished, this, &TMainForm::OnRunFinished);
}

TMainForm::~TMainForm()
{
    // Closing waits for the run to end; a window destroyed without being closed must still not
    // leave a worker reporting to it.
    disconnect(&controller_, nullptr, this, nullptr);
    // Stopped before the shutdown so that a pending resume cannot fire into a run being ended.
    ResumeTimer->stop();
    controller_.Shutdown();
}

// ---- Handlers -----------------------------------------------------------------------------------

void TMainForm::FormShow()
{
    const StartupProblem problem = CheckStartupFolder(services_.executableFolder);
    if (problem != StartupProblem::None) {
        services_.showStartupWarning(StartupWarningText(problem));
        services_.endProgram();
        // Leaves the greeting out of the log when the startup check has failed.
        return;
    }
    AppendLog(kGreeting);
}

void TMainForm::StartButtonClick() { controller_.Start(); }

void TMainForm::PauseButtonClick() { controller_.PauseClicked(); }

void TMainForm::StopButtonClick() { controller_.StopClicked(); }

void TMainForm::ResumeTimerTimer()
{
    ResumeTimer->stop();  // one firing per arming
    controller_.ResumeTimerFired();
}

void TMainForm::UrlEditClick() { UrlEdit->selectAll(); }

bool TMainForm::UrlEditKeyPress(const QKeyEvent& event)
{
    // Return is the main key, Enter the keypad one. True tells the filter to swallow the key;
    // other keys stay with the field.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    StartButtonClick();
    return true;
}

// ---- FrontEnd -----------------------------------------------------------------------------------

void TMainForm::AppendLog(const QString& text) { LogsMemo->appendPlainText(text); }

void TMainForm::ClearLog() { LogsMemo->clear(); }

QString TMainForm::LogText() const { return LogsMemo->toPlainText(); }

QString TMainForm::AddressText() const { return UrlEdit->text(); }

void TMainForm::SetInputEnabled(bool enabled)
{
    // Enter calls the start handler directly, not through the button, so the field must be
    // disabled too to block a second start.
    UrlEdit->setEnabled(enabled);
    StartButton->setEnabled(enabled);
}

void TMainForm::ShowVacancyBar(const ProgressBarState& bar) { ProgressBar->ShowState(bar); }

void TMainForm::ShowStagesBar(const ProgressBarState& bar) { StagesProgressBar->ShowState(bar); }

void TMainForm::ZeroBarPositions()
{
    ProgressBar->SetPosition(0);
    StagesProgressBar->SetPosition(0);
}

// Handlers of this form, closeEvent among them, can run inside this call, before it returns to its
// caller.
void TMainForm::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void TMainForm::ArmResumeTimer(int intervalMs)
{
    ResumeTimer->setInterval(intervalMs);
    // Starting a running timer restarts it: armed with 5000, then with 1000 two seconds later, it
    // fires once, 1000 ms after the second call.
    ResumeTimer->start();
}

void TMainForm::OpenResultsFile(const QString& path) { services_.openFile(path); }

// ---- Window events ------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again after the window is hidden; the startup check and greeting run for
    // the first only.
    if (shownBefore_) return;
    shownBefore_ = true;
    // Queued, so that a warning box opens over the window rather than before it appears.
    QMetaObject::invokeMethod(this, &TMainForm::FormShow, Qt::QueuedConnection);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void TMainForm::closeEvent(QCloseEvent* event)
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

void TMainForm::OnRunFinished()
{
    // Goes through closeEvent again, which accepts once the controller has no current scraper.
    if (closeWhenRunEnds_) close();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since other events are not QKeyEvent objects.
    if (watched == UrlEdit && event->type() == QEvent::KeyPress && UrlEditKeyPress(static_cast<QKeyEvent&>(*event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kadrum
