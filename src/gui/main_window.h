#pragma once

#include "address_field.h"
#include "daily_schedule_row.h"
#include "elided_label.h"
#include "gradient_progress_bar.h"
#include "log_view_feeder.h"
#include "output_folder_row.h"
#include "run/front_end.h"
#include "run/run_controller.h"
#include "run/scheduled_run_news.h"
#include "run_status.h"
#include "window_services.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <optional>

namespace kadrum {

// The window's title; a pause and the run's count add to it.
inline const QString kWindowTitle = QStringLiteral("Парсер Kadrum");

// "Парсер Kadrum", "Парсер Kadrum — 120 из 2000", "Парсер Kadrum — пауза — 120 из 2000",
// "Парсер Kadrum — пауза, продолжим через 28 с — 120 из 2000".
QString WindowTitle(const PauseState& pause, const QString& count);

// "Остановить сбор и закрыть окно? Собранные данные останутся в файле partial-results-….csv"; the
// question alone when the run has no partial file yet.
QString CloseQuestion(const QString& partialFileName);

// The program's window: the search addresses, the output folder, START, пауза, стоп, the run's
// status line, the log and the two bars. It is the run's front end and shows the run log; START,
// пауза, стоп and the resume timer act on the run through RunController. Its controls carry object
// names (addressEdit, outputFolderRow, dailyScheduleRow, scheduledRunLabel, startButton, pauseButton, stopButton, statusLabel, logView,
// vacancyBar, pageBar) by which tests find them.
//
// It keeps the address, the folder the user chose and its own geometry between launches
// (window_settings.h); the first launch shows a sample search. The options' output folder, when
// set, is used for this launch only (--out-dir); empty, it is the folder chosen earlier, else
// DefaultWindowOutputFolder. START offers to go on from an interrupted harvest in that folder.
class MainWindow : public QWidget, public FrontEnd {
    Q_OBJECT
public:
    MainWindow(RunOptions options, WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    RunController& Run() { return controller_; }
    // The worker of the current run; null when idle.
    HarvestWorker* CurrentWorker() const { return controller_.CurrentWorker(); }
    // The log area's text, lines separated by "\n", every line logged so far included.
    QString LogText() const;
    void SetAddressText(const QString& address);
    // An address shown for this launch and not kept for the next (the demo board's search).
    void SetAddressForThisLaunch(const QString& address);
    QString OutputFolder() const { return controller_.Options().outputFolder; }

    // FrontEnd.
    QStringList Addresses() const override;
    bool OpensResultsFiles() const override { return true; }
    // The run's start and end, the bars, the counts, the pause, the results; the log's lines come
    // from the run log.
    void Show(const RunEvent& event) override;

protected:
    // A control's text or font changed, or the window's font: the room the texts need may have too.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QString& siteBaseAddress);
    // The controls where designed, anchored to the window's edges, each grown to the room its text
    // needs in the font it has; the window's minimum size with them.
    void PlaceControls();
    // PlaceControls, the log kept at its end when it was there.
    void PlaceControlsKeepingTheLogEnd();
    // The first showing: the start-up tests, then the greeting.
    void GreetOnFirstShow();
    void ShowLogEntry(const LogEntry& entry);
    // Input off for the length of a run; пауза and стоп on for it only.
    void SetInputEnabled(bool enabled);
    void ShowVacancyBar(const ProgressBarState& bar);
    void ShowPageBar(const ProgressBarState& bar);
    // What each bar counts, written on it (bar_captions.h).
    void ShowBarCaptions();
    void ZeroBarPositions();
    void ShowBarsAsReached();
    // The status line and the count in the title.
    void ShowCounts(const RunCounts& counts);
    // "Парсер Kadrum — пауза", "Парсер Kadrum — пауза, продолжим через 28 с" in the title; пауза
    // says "продолжить" while the run is paused by hand.
    void ShowPause(const PauseState& pause);
    // A file no program takes is named in the log, for the user to open.
    void OpenResultsFile(const QString& path);
    // The title and the status line as the run's pause and counts stand.
    void ShowRunStatus();
    void OnRunFinished(RunOutcome outcome);

    // main_window_files.cpp: what is kept between launches, the output folder, going on from an
    // interrupted harvest.
    void RestoreRemembered();
    void RememberOnClose();
    void UseOutputFolder(const QString& folder);
    void ChooseOutputFolder();
    void OpenOutputFolder();
    // START: the account first, then the question about an interrupted harvest, then the run.
    void StartClicked();
    // Whether account.txt can be signed in with, asked for when it cannot (the file missing,
    // unreadable or incomplete), before the board is contacted.
    bool AccountReadyToSignIn();
    // The account dialog; its answer written to account.txt. False when cancelled or not written.
    bool AskForAccount(const QString& reason, const QString& login);
    // A sign-in the board refused: the dialog again, the login filled in, and a new run with the answer.
    void OfferAnotherAccount();
    // Whether the next run goes on from an interrupted harvest the user was asked about.
    bool OfferToContinue();
    void ForgetContinuedHarvest(RunOutcome outcome);
    // After стоп or closing mid-run: the rows of the run's partial file as a workbook beside it,
    // offered by a link in the counts' row, its path in the link's tooltip. The log stays as the
    // run left it.
    void SaveStoppedRunWorkbook();
    // The link "Открыть собранное в Excel" to `file`, beside the counts.
    void ShowCollectedLink(const QString& file);
    void OpenCollectedWorkbook();
    // F1 and «Справка»: the user's guide, or where to find it when it cannot be opened.
    void OpenGuide();

    // main_window_schedule.cpp: the daily harvest, kept by the system's scheduler.
    // The row as the scheduler has it: ticked when it has our schedule, its next run beside.
    void ShowDailySchedule();
    // The box ticked or unticked, or another time: the schedule made, changed or removed.
    void DailyScheduleChanged();
    // The folder or the searches changed: a schedule there is made again with them.
    void KeepDailyScheduleCurrent();
    // What the scheduler starts: kadrum-cli with the window's searches file, its folder and only
    // the new vacancies, in the folder account.txt is read from.
    ScheduledCommand DailyHarvestCommand() const;
    // The window's searches, one a line, in the settings folder; empty when it cannot be written.
    QString WriteSearchesFile();
    // The last scheduled run, as the history in the output folder tells it, in the status row
    // until a run starts: how it ended, with a link to what to do about it.
    void ShowScheduledRunNews();
    // The latest time the schedule was to start a run since it was made; nothing when none.
    std::optional<QDateTime> ScheduledRunDue() const;
    void ScheduledRunLinkActivated(const QString& link);
    // «Догрузить»: a run that goes on from the scheduled run's partial file, of its searches.
    void ContinueScheduledRun();

    WindowServices services_;
    RunController controller_;
    RunStatus runStatus_;
    PauseState pause_;

    // The controls, top to bottom; the window owns them.
    QLabel* addressLabel_ = nullptr;
    QLabel* guideLink_ = nullptr;  // «Справка», right of the address's caption
    AddressField* addressEdit_ = nullptr;
    OutputFolderRow* folderRow_ = nullptr;
    QCheckBox* onlyNewBox_ = nullptr;  // "Только новые вакансии": cards the history knows are not loaded
    DailyScheduleRow* scheduleRow_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* logLabel_ = nullptr;
    ElidedLabel* statusLabel_ = nullptr;  // the run's counts, right of "Логи"
    QLabel* collectedLink_ = nullptr;     // "Открыть собранное в Excel" after a stopped run
    QLabel* scheduledRunLabel_ = nullptr;  // the last scheduled run, until a run starts
    std::optional<ScheduledRunNews> scheduledNews_;
    QPlainTextEdit* logView_ = nullptr;
    std::unique_ptr<LogViewFeeder> logFeeder_;
    GradientProgressBar* vacancyBar_ = nullptr;  // vacancies of the current result page
    GradientProgressBar* pageBar_ = nullptr;     // result pages

    // What changes with every card (the vacancy bar, the status line and title) is shown through it.
    ShowThrottle* runDisplay_ = nullptr;
    ProgressBarState vacancyBarState_;
    RunCounts shownCounts_;  // the latest: the search the page bar counts the pages of
    // The bars as far as the run got them, shown again once it has ended.
    ProgressBarState reachedVacancyBar_ = BarState({});
    ProgressBarState reachedPageBar_ = BarState({});

    bool shownBefore_ = false;
    bool closeWhenRunEnds_ = false;
    bool remembersAddress_ = true;
    QString continuedFrom_;      // the partial file the current run goes on from, by the user's Yes
    bool resultsSaved_ = false;  // the current run has written its results file
    QString lastSavedResults_;   // its workbook (else its results file), as the run saved them last
    std::optional<QString> refusedLogin_;  // the board refused the current run's sign-in with it
    QString partialFileName_;              // the ending run's partial file, as it ends
    QString collectedWorkbook_;            // the workbook collectedLink_ opens
};

}  // namespace kadrum
