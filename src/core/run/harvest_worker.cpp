#include "run/harvest_worker.h"

#include "board/search_paging.h"
#include "board/sign_in.h"
#include "files/account_file.h"
#include "files/results_file.h"
#include "files/results_workbook.h"
#include "net/http_session.h"
#include "run/card_read_ahead.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <openssl/crypto.h>

#include <chrono>

namespace kadrum {
namespace {

constexpr int kMaxAttempts = 5;

// Thrown to leave the run by early finish (termination requested, or sign-in refused). Not a
// std::exception, so no failure handler of the run takes it for a failure.
struct EarlyFinish {};

}  // namespace

HarvestWorker::HarvestWorker(FrontEnd& frontEnd, RunLog& log, QTimer& resumeTimer, RunOptions options, QObject* parent)
    : QThread(parent), options_(std::move(options)), bridge_(frontEnd, log, resumeTimer, options_)
{
    // Emitted from the worker's thread; this object lives on the main thread, so the slot runs there.
    connect(this, &QThread::finished, this, &HarvestWorker::OnThreadFinished);
    // One queued connection made here, rather than a queued call made by the worker each time: the
    // call's state then belongs to the main thread, so the worker hands over nothing but the event.
    connect(this, &HarvestWorker::HandOffPending, this, &HarvestWorker::RunPendingHandOff, Qt::QueuedConnection);
}

HarvestWorker::~HarvestWorker()
{
    if (isRunning()) Shutdown();
}

// ---- Controls (main thread) -------------------------------------------------------------------

void HarvestWorker::Pause()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = true;
    }
    emit PauseChanged();
}

void HarvestWorker::Resume()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
    emit PauseChanged();
}

bool HarvestWorker::IsPaused() const
{
    std::lock_guard lock(pauseMutex_);
    return paused_;
}

void HarvestWorker::RequestTermination() { terminationRequested_ = true; }

void HarvestWorker::BeginShutdown()
{
    terminationRequested_ = true;
    {
        // A hand-off that has not begun to run never will: release the worker from it.
        std::lock_guard lock(handOffMutex_);
        shuttingDown_ = true;
        if (pendingOperation_ && !operationRunning_) pendingOperation_ = nullptr;
    }
    handOffDone_.notify_all();
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
    std::lock_guard lock(sessionMutex_);
    if (activeSession_) activeSession_->Abort();
}

void HarvestWorker::Shutdown()
{
    BeginShutdown();
    wait();
}

void HarvestWorker::OnThreadFinished()
{
    emit RunFinished(this, outcome_);
    deleteLater();
}

// ---- Synchronisation (worker thread) ------------------------------------------------------------

void HarvestWorker::WaitWhilePaused()
{
    std::unique_lock lock(pauseMutex_);
    if (paused_ && readAhead_) {
        lock.unlock();
        readAhead_->Receive();  // a pause may be long: the card asked for ahead is received first
        lock.lock();
    }
    pauseChanged_.wait(lock, [this] { return !paused_; });
}

bool HarvestWorker::Terminated()
{
    WaitWhilePaused();
    return terminationRequested_;
}

// The hand-off goes through our own mutex rather than a blocking queued call, so that everything the
// worker wrote before it is visibly ordered before what the main thread reads (and the other way
// round), and so that closing the program can release a worker whose hand-off will never run.
void HarvestWorker::HandOff(const std::function<void()>& operation)
{
    WaitWhilePaused();
    std::exception_ptr failure;
    {
        std::unique_lock lock(handOffMutex_);
        if (shuttingDown_) return;
        pendingOperation_ = &operation;
        operationFailure_ = nullptr;
        emit HandOffPending();
        // Meanwhile the card read ahead is received; the main thread wakes the session when done.
        while (pendingOperation_ != nullptr && readAhead_ != nullptr) {
            lock.unlock();
            const bool received = readAhead_->ReceiveSome(std::chrono::milliseconds(100));
            lock.lock();
            if (received) break;
        }
        handOffDone_.wait(lock, [this] { return pendingOperation_ == nullptr; });
        failure = operationFailure_;
    }
    // An error report pauses the worker inside its own hand-off; the pause takes hold here.
    WaitWhilePaused();
    if (failure) std::rethrow_exception(failure);
}

void HarvestWorker::RunPendingHandOff()
{
    const std::function<void()>* operation = nullptr;
    {
        std::lock_guard lock(handOffMutex_);
        if (!pendingOperation_ || operationRunning_) return;
        operation = pendingOperation_;
        operationRunning_ = true;
    }
    std::exception_ptr failure;
    if (!shuttingDown_) {
        try {
            (*operation)();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    {
        std::lock_guard lock(handOffMutex_);
        operationRunning_ = false;
        operationFailure_ = failure;
        pendingOperation_ = nullptr;
    }
    handOffDone_.notify_all();
    std::lock_guard lock(sessionMutex_);
    if (activeSession_) activeSession_->WakeUp();  // the worker may be receiving a card meanwhile
}

void HarvestWorker::Log(const QString& text)
{
    HandOff([this, text] { bridge_.Log(text); });
}

void HarvestWorker::ReportError(const std::exception& failure)
{
    // The pause begins inside the report's hand-off and takes hold when the hand-off returns.
    HandOff([this, report = MakeErrorReport(failure)] {
        if (bridge_.ReportError(report)) Pause();
    });
}

void HarvestWorker::ShowVacancyBar()
{
    HandOff([this, bar = vacancyBar_] { bridge_.ShowVacancyBar(bar.position, bar.maximum); });
}

void HarvestWorker::ShowPageBar()
{
    HandOff([this, bar = pageBar_] { bridge_.ShowPageBar(bar.position, bar.maximum); });
}

void HarvestWorker::StepVacancyBar(const QString& line)
{
    ++vacancyBar_.position;
    // One hand-off for the bar and the line: a card costs the main thread one wake-up, not two.
    HandOff([this, bar = vacancyBar_, line] {
        bridge_.ShowVacancyBar(bar.position, bar.maximum);
        bridge_.Log(line);
    });
}

void HarvestWorker::KeepRow(const VacancyRow& row)
{
    if (partialFailed_) return;
    try {
        partial_->Append(row);
    } catch (const std::exception& failure) {
        // The run goes on with its rows in memory; the results file still gets them all.
        partialFailed_ = true;
        Log(QStringLiteral("Не удалось сохранять собранные данные по ходу работы: ") + MessageOf(failure));
    }
}

void HarvestWorker::ReportFinished()
{
    QString resultsPath;
    try {
        HandOff([this, &resultsPath, rows = rows_] { resultsPath = bridge_.SaveResults(rows); });
    } catch (const std::exception& failure) {
        if (!partial_->Exists()) throw;
        throw ScrapeError(MessageOf(failure) + QStringLiteral("; собранные данные остаются в файле ")
                          + partial_->FileName());
    }
    partial_->Remove();
    if (resultsPath.isEmpty()) return;

    const QString workbookPath = WorkbookFileName(resultsPath);
    const QString opened = SaveWorkbook(workbookPath) ? workbookPath : resultsPath;
    HandOff([this, opened] { bridge_.OpenResults(opened); });
}

// On the worker's thread: a large workbook takes a while, and the window stays responsive.
bool HarvestWorker::SaveWorkbook(const QString& workbookPath)
{
    Log(QStringLiteral("Сохраняем данные в файл Excel: ") + QFileInfo(workbookPath).fileName());
    try {
        const WorkbookReport report = WriteResultsWorkbook(workbookPath, rows_);
        if (report.cutCells > 0) Log(CutCellsLogLine(report.cutCells));
    } catch (const std::exception& failure) {
        // The results file holds every row: the run still ends normally with it.
        Log(QStringLiteral("Ошибка: ERROR_") + MessageOf(failure));
        return false;
    }
    HandOff([this, workbookPath] { bridge_.ResultsFileSaved(workbookPath); });
    return true;
}

bool HarvestWorker::TryFiveTimes(const std::function<void()>& attempt)
{
    for (int attempts = 0; attempts < kMaxAttempts; ++attempts) {
        if (Terminated()) throw EarlyFinish{};
        try {
            attempt();
            return true;
        } catch (const std::exception& failure) {
            ReportError(failure);
        }
    }
    return false;
}

// ---- The run (worker thread) ---------------------------------------------------------------------

void HarvestWorker::run()
{
    if (terminationRequested_) return;  // stopped before it began: no report of any kind
    Execute();
    // OpenSSL keeps per-thread state (random generators, error queue) that it frees when the thread
    // ends; the finished signal may let the program exit before then, so free it here.
    OPENSSL_thread_stop();
}

void HarvestWorker::Execute()
{
    outcome_ = RunOutcome::Finished;
    std::unique_ptr<HttpSession> http;
    try {
        HandOff([this] { bridge_.ReportRunStarted(); });

        http = std::make_unique<HttpSession>(options_.http);
        {
            std::lock_guard lock(sessionMutex_);
            activeSession_ = http.get();
            if (shuttingDown_) http->Abort();
        }
        rows_ = options_.resumedRows;
        for (const VacancyRow& row : rows_) resumedCards_.insert(row.cardUrl);
        partial_ = std::make_unique<PartialResultsFile>(options_.outputFolder, options_.localClock());
        partial_->SetFirstRows(rows_);

        try {
            if (Terminated()) throw EarlyFinish{};
            try {
                // What is wrong with account.txt is told as soon as it is read, before the board is
                // contacted; the sign-in still goes ahead, and a refusal ends the run as always.
                const AccountReading reading = ReadAccountFile(options_.accountFolder, options_.accountWhenFileMissing);
                for (const QString& note : reading.notes) Log(note);
                login_ = reading.account.login;
                SignInPhase(*http, reading.account);

                Log(QStringLiteral("Запускаем поиск ссылок на карточки вакансий"));
                const QStringList pages = PageCountPhase();
                Log(QStringLiteral("Найдено: %1 страниц в списке вакансий").arg(pages.size()));
                pageBar_ = {0, int(pages.size())};
                ShowPageBar();

                WalkPages(*http, pages);

                ReportFinished();
            } catch (const std::exception& failure) {
                ReportError(failure);  // the run-wide handler; the normal ending follows
            }

            vacancyBar_.position = 0;
            ShowVacancyBar();
            pageBar_.position = 0;
            ShowPageBar();
        } catch (const EarlyFinish&) {
            if (outcome_ != RunOutcome::Refused) outcome_ = RunOutcome::Stopped;
            if (partial_->Exists()) {
                Log(QStringLiteral("Собранные до остановки данные сохранены: %1 (вакансий: %2)")
                        .arg(partial_->FileName())
                        .arg(partial_->RowCount()));
            }
        }
    } catch (...) {
        // A failure that escaped even the run-wide handler: the run still makes its end report.
    }

    try {
        HandOff([this] { bridge_.ReportRunEnded(); });
    } catch (...) {
        // The end report has no one left to report to.
    }

    {
        std::lock_guard lock(sessionMutex_);
        activeSession_ = nullptr;
    }
    http.reset();
    contactIds_.clear();
    rows_.clear();
    resumedCards_.clear();
    partial_.reset();
}

QString HarvestWorker::ReadAddressField()
{
    QString text;
    HandOff([this, &text] { text = bridge_.AddressText(); });
    return text;
}

void HarvestWorker::SignInPhase(HttpSession& http, const Account& account)
{
    const QString& base = options_.siteBaseAddress;
    for (;;) {
        if (Terminated()) throw EarlyFinish{};
        QString signInPageText;
        QByteArray body;
        try {
            Log(QStringLiteral("Заходим на сайт"));
            signInPageText = http.Get(base + QStringLiteral("/user/login/"));
            searchAddress_ = MakeSearchAddress(ReadAddressField(), base);
            probePageText_ = http.Get(MakeProbeAddress(searchAddress_));
            body = BuildSignInBody(account);
        } catch (const std::exception& failure) {
            ReportError(failure);
            continue;
        }

        for (;;) {
            if (Terminated()) throw EarlyFinish{};
            bool signedIn = false;
            try {
                signedIn = SignInCall(http, body, signInPageText);
            } catch (const std::exception& failure) {
                ReportError(failure);
                continue;
            }
            if (signedIn) return;
            outcome_ = RunOutcome::Refused;
            throw EarlyFinish{};
        }
    }
}

// One sign-in call: true when signed in; false when refused (its line is written).
bool HarvestWorker::SignInCall(HttpSession& http, const QByteArray& body, const QString& signInPageText)
{
    const QString& base = options_.siteBaseAddress;
    const QString callAddress = base + QStringLiteral("/jsapi3/0.1/nodejsauth/");

    Log(QStringLiteral("Авторизуемся..."));
    http.SetFollowRedirects(false);
    http.AddHeaderLine(QStringLiteral("X-Requested-With: XMLHttpRequest"));
    http.SetReferer(base + QStringLiteral("/auth/login/?returnUrl=%2F"));
    http.SetContentType(QStringLiteral("application/json"));

    QString answerText;
    try {
        answerText = http.PostHttp10OnNewConnection(callAddress, body);
        http.RemoveAddedHeaderLines();
        http.SetContentType({});
    } catch (const std::exception&) {
        // A failed call is not reported: a 302 leads to the answer, anything else leaves the
        // sign-in page as the text to decide on.
        http.SetFollowRedirects(true);
        http.SetContentType({});
        if (http.LastStatusCode() == 302) {
            const QUrl location = QUrl(callAddress).resolved(QUrl(http.LastLocation()));
            answerText = http.Get(location.toString());
        } else {
            answerText = signInPageText;
        }
    }
    http.SetFollowRedirects(true);

    const SignInDecision decision = DecideSignIn(answerText, login_);
    if (!decision.signedIn) Log(decision.refusalLine);
    return decision.signedIn;
}

QStringList HarvestWorker::PageCountPhase()
{
    for (;;) {
        if (Terminated()) throw EarlyFinish{};
        try {
            const PageListResult pageList = BuildPageList(probePageText_, searchAddress_);
            if (pageList.missingResultBlock) Log(QStringLiteral("ОШИБКА - на странице нет списка вакансий"));
            return pageList.pages;
        } catch (const std::exception& failure) {
            ReportError(failure);
        }
    }
}

QString HarvestWorker::NextCardToLoad(const QStringList& links, qsizetype from) const
{
    for (qsizetype i = from; i < links.size(); ++i)
        if (!resumedCards_.contains(links[i])) return links[i];
    return {};
}

void HarvestWorker::WalkPages(HttpSession& http, const QStringList& pages)
{
    PageBytes page;  // one page at a time, result page or card; its buffer is reused throughout
    for (const QString& pageAddress : pages) {
        ++pageBar_.position;
        ShowPageBar();
        Log(QStringLiteral("Загружаем страницу списка: ") + pageAddress);

        // After five failures the page counts as one without vacancies (the page is emptied first).
        TryFiveTimes([&] {
            http.GetPage(pageAddress, page);
            if (Terminated()) throw EarlyFinish{};
        });

        const QStringList links = CutVacancyLinks(page, options_.siteBaseAddress);
        vacancyBar_ = {0, int(links.size())};
        ShowVacancyBar();

        CardReadAhead readAhead(http);
        readAhead_ = &readAhead;
        const auto forget = qScopeGuard([this] { readAhead_ = nullptr; });
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QString& link = links[i];
            if (resumedCards_.contains(link)) {
                StepVacancyBar(QStringLiteral("Уже собрано: ") + link);
                continue;
            }
            StepVacancyBar(QStringLiteral("Загружаем вакансию: ") + link);
            const bool loaded = TryFiveTimes([&] {
                if (!readAhead.Take(link, page)) http.GetPage(link, page);
                if (Terminated()) throw EarlyFinish{};
                // The next card of this page is asked for while this one is read.
                if (const QString next = NextCardToLoad(links, i + 1); !next.isEmpty()) readAhead.Start(next);
                rows_.append(ExtractVacancy(page, link, contactIds_));
            });
            if (loaded) KeepRow(rows_.last());
        }
    }
}

}  // namespace kadrum
