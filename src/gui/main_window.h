#pragma once

#include "address_field.h"
#include "gradient_progress_bar.h"
#include "run/front_end.h"
#include "run/run_controller.h"
#include "window_services.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace kadrum {

// The window's title; a pause adds to it.
inline const QString kWindowTitle = QStringLiteral("Парсер Kadrum");

// "Остановить сбор и закрыть окно? Собранные данные останутся в файле partial-results-….csv"; the
// question alone when the run has no partial file yet.
QString CloseQuestion(const QString& partialFileName);

// The program's window: the search addresses, START, пауза, стоп, the log and the two bars. It is the
// run's front end and shows the run log; START, пауза, стоп and the resume timer act on the run
// through RunController. Its controls carry object names (addressEdit, startButton, pauseButton,
// stopButton, logView, vacancyBar, pageBar) by which tests find them.
class MainWindow : public QWidget, public FrontEnd {
    Q_OBJECT
public:
    MainWindow(RunOptions options, WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    RunController& Run() { return controller_; }
    // The worker of the current run; null when idle.
    HarvestWorker* CurrentWorker() const { return controller_.CurrentWorker(); }
    // The log area's text, lines separated by "\n".
    QString LogText() const;
    void SetAddressText(const QString& address);

    // FrontEnd.
    QStringList Addresses() const override;
    void SetInputEnabled(bool enabled) override;
    void ShowVacancyBar(const ProgressBarState& bar) override;
    void ShowPageBar(const ProgressBarState& bar) override;
    void ZeroBarPositions() override;
    // "Парсер Kadrum — пауза", "Парсер Kadrum — пауза, продолжим через 28 с" in the title.
    void ShowPause(const PauseState& pause) override;
    bool OpensResultsFiles() const override { return true; }
    void OpenResultsFile(const QString& path) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QString& siteBaseAddress);
    void PlaceControls();
    // PlaceControls, the log kept at its end when it was there.
    void PlaceControlsKeepingTheLogEnd();
    // The first showing: the start-up tests, then the greeting.
    void GreetOnFirstShow();
    void ShowLogEntry(const LogEntry& entry);
    void OnRunFinished();

    WindowServices services_;
    RunController controller_;

    // The controls, top to bottom; the window owns them.
    QLabel* addressLabel_ = nullptr;
    AddressField* addressEdit_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* logLabel_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    GradientProgressBar* vacancyBar_ = nullptr;  // vacancies of the current result page
    GradientProgressBar* pageBar_ = nullptr;     // result pages

    bool shownBefore_ = false;
    bool closeWhenRunEnds_ = false;
};

}  // namespace kadrum
