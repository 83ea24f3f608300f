// The worker's reports reach the main thread in the order handed over. Lines of the log go without
// the worker waiting for them to be shown, but never far ahead of what is shown; pause, стоп and
// closing show what was handed over before them first.
#include "run/hand_off_channel.h"
#include "run/run_bridge.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace kadrum {
namespace {

// Notes the log lines and counts it is shown, in order.
class NotingFrontEnd : public FrontEnd {
public:
    QStringList Addresses() const override { return {}; }
    bool OpensResultsFiles() const override { return false; }
    void Show(const RunEvent& event) override
    {
        if (const auto* line = std::get_if<report::LogLine>(&event)) shown << line->text;
        if (const auto* counts = std::get_if<report::Counts>(&event))
            shown << QStringLiteral("собрано %1").arg(counts->counts.collected);
    }

    QStringList shown;
};

QStringList Texts(const RunLog& log)
{
    QStringList texts;
    for (const LogEntry& entry : log.Entries()) texts << entry.text;
    return texts;
}

QStringList Lines(int count)
{
    QStringList lines;
    for (int number = 1; number <= count; ++number) lines << QStringLiteral("Загружаем вакансию: %1").arg(number);
    return lines;
}

// Waits up to `ms` for `done`, running no events of the main thread meanwhile.
bool WaitWithoutEvents(const std::atomic<bool>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done && !deadline.hasExpired()) QThread::msleep(5);
    return done;
}

class HandOffChannelTest : public ::testing::Test {
protected:
    // A test that failed half way leaves no worker behind.
    ~HandOffChannelTest() override
    {
        if (!worker_.joinable()) return;
        channel_.Close();
        worker_.join();
    }

    // The worker's thread logs `lines`, then says it is done.
    void StartWorker(const QStringList& lines)
    {
        StartWorker([this, lines] {
            for (const QString& line : lines) channel_.Log(line);
        });
    }
    void StartWorker(std::function<void()> work)
    {
        worker_ = std::thread([this, work] {
            work();
            done_ = true;
        });
    }
    // Runs the main thread's events until the worker is done, then those it left.
    void FinishWorker()
    {
        const QDeadlineTimer deadline(10000);
        while (!done_ && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done_) channel_.Close();  // a worker held for ever is let go, so that the test ends
        worker_.join();
        QCoreApplication::processEvents();
    }

    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    NotingFrontEnd frontEnd_;
    RunLog log_;
    RunOptions options_;
    RunBridge bridge_{frontEnd_, log_, options_};
    HandOffChannel channel_{bridge_};
    std::thread worker_;
    std::atomic<bool> done_{false};
};

TEST_F(HandOffChannelTest, LinesGoWithoutTheWorkerWaitingAndArriveInOrder)
{
    StartWorker(Lines(20));
    EXPECT_TRUE(WaitWithoutEvents(done_, 5000)) << "the worker waited for the main thread to show a line";
    EXPECT_TRUE(log_.Entries().isEmpty()) << "lines are shown on the main thread only";
    FinishWorker();
    EXPECT_EQ(Texts(log_), Lines(20));
}

TEST_F(HandOffChannelTest, TheWorkerWaitsOnceFarAheadOfWhatIsShown)
{
    StartWorker(Lines(200));
    EXPECT_FALSE(WaitWithoutEvents(done_, 300)) << "the worker ran 200 lines ahead of the main thread";
    FinishWorker();
    EXPECT_EQ(Texts(log_), Lines(200));
}

// Counts that come faster than the main thread shows them replace each other: the latest are shown
// once, where the first of them came among the other events.
TEST_F(HandOffChannelTest, CountsComingFasterThanShownReplaceEachOtherInTheFirstOnesPlace)
{
    const auto counts = [](int collected) { return RunCounts{.collected = collected}; };
    StartWorker([&] {
        channel_.Log(QStringLiteral("первая"));
        for (int collected = 1; collected <= 50; ++collected) channel_.ShowCounts(counts(collected));
        channel_.Log(QStringLiteral("вторая"));
        channel_.ShowCounts(counts(51));
    });
    ASSERT_TRUE(WaitWithoutEvents(done_, 5000));
    FinishWorker();
    EXPECT_EQ(frontEnd_.shown,
              (QStringList{QStringLiteral("первая"), QStringLiteral("собрано 51"), QStringLiteral("вторая")}));
}

// The partial file's name is kept for the window to ask for, at once and without a hand-off.
TEST_F(HandOffChannelTest, ThePartialFileNameIsKeptWithoutAHandOff)
{
    EXPECT_EQ(channel_.PartialFileName(), QString());
    StartWorker([&] {
        channel_.KeepsRowsIn(QStringLiteral("partial-results-20261215100000.csv"));
        channel_.KeepsRowsIn(QStringLiteral("partial-results-20261215100000-2.csv"));
    });
    ASSERT_TRUE(WaitWithoutEvents(done_, 5000));
    EXPECT_EQ(channel_.PartialFileName(), QStringLiteral("partial-results-20261215100000-2.csv"));
    FinishWorker();
    EXPECT_TRUE(frontEnd_.shown.isEmpty());
}

// The lines handed over before a pause, стоп or the window's closing are shown (and so written to
// the log file) before the control's own line, which the controls write right after telling the
// channel. Closing comes last: the channel takes no report after it.
TEST_F(HandOffChannelTest, PauseStopAndCloseShowWhatWasHandedOverFirst)
{
    for (const QString& control : {QStringLiteral("пауза"), QStringLiteral("стоп"), QStringLiteral("закрытие")}) {
        SCOPED_TRACE(control.toStdString());
        log_.Clear();
        done_ = false;
        StartWorker(Lines(3));
        ASSERT_TRUE(WaitWithoutEvents(done_, 5000));
        if (control == u"пауза") channel_.Pause();
        if (control == u"стоп") channel_.RequestStop();
        if (control == u"закрытие") channel_.Close();
        EXPECT_EQ(Texts(log_), Lines(3));
        channel_.Resume();
        FinishWorker();
    }
}

}  // namespace
}  // namespace kadrum
