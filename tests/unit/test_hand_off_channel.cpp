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
#include <thread>

namespace kadrum {
namespace {

class SilentFrontEnd : public FrontEnd {
public:
    QStringList Addresses() const override { return {}; }
    bool OpensResultsFiles() const override { return false; }
    void Show(const RunEvent&) override {}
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
        worker_ = std::thread([this, lines] {
            for (const QString& line : lines) channel_.Log(line);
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
    SilentFrontEnd frontEnd_;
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
