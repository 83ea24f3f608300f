// What the window shows of the run's state besides the log and the bars: which buttons work, what
// пауза says, the status line and the title.
#include "main_window.h"

namespace kadrum {

QString WindowTitle(const PauseState& pause, const QString& count)
{
    QStringList parts{kWindowTitle};
    if (pause.paused) parts.append(PauseText(pause));
    if (!count.isEmpty()) parts.append(count);
    return parts.join(QStringLiteral(" — "));
}

void MainWindow::SetInputEnabled(bool enabled)
{
    runDisplay_->Flush();  // the run's last counts before it ends
    addressEdit_->setEnabled(enabled);
    startButton_->setEnabled(enabled);
    onlyNewBox_->setEnabled(enabled);
    folderRow_->SetChoosingEnabled(enabled);  // a run keeps the folder it started with
    pauseButton_->setEnabled(!enabled);
    stopButton_->setEnabled(!enabled);
    if (enabled) {
        runStatus_.End();
    } else {
        runStatus_.Begin(onlyNewBox_->isChecked());
        collectedLink_->hide();
        PlaceControls();
        shownCounts_ = {};
        reachedVacancyBar_ = BarState({});
        reachedPageBar_ = BarState({});
    }
    ShowRunStatus();
}

void MainWindow::ShowCounts(const RunCounts& counts)
{
    runStatus_.Show(counts);
    shownCounts_ = counts;
    runDisplay_->Request();
}

void MainWindow::ShowPause(const PauseState& pause)
{
    pause_ = pause;
    runStatus_.SetPaused(pause.paused);
    // An automatic pause still takes пауза, to hold it; a pause by hand ends with it.
    const bool pausedByHand = pause.paused && !pause.secondsLeft;
    pauseButton_->setText(pausedByHand ? QStringLiteral("продолжить") : QStringLiteral("пауза"));
    ShowRunStatus();
}

void MainWindow::ShowRunStatus()
{
    statusLabel_->SetFullText(runStatus_.Line());
    setWindowTitle(WindowTitle(pause_, runStatus_.TitleCount()));
}

}  // namespace kadrum
