// The history recorded on a thread of its own: cards are recorded in the order they were queued,
// a question waits for the cards before it, and a failure of the file reaches the worker.
#include "run/history_recorder.h"

#include "history_questions.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace kadrum {
namespace {

using test::ValueOf;

const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0, 0));
const QDateTime kTuesday(QDate(2026, 12, 15), QTime(9, 30, 0));
const QString kSearch = QStringLiteral("https://b/vakansii/kladovshhik.html");

VacancyRow Card(int number, const QString& salary = QStringLiteral("45000"))
{
    return {QStringLiteral("https://b/v-%1.html").arg(number),
            QStringLiteral("Кладовщик"),
            QStringLiteral("ООО Север"),
            QStringLiteral("приёмка"),
            salary,
            QStringLiteral("Ёлкина Анна"),
            QStringLiteral("+7 900 000-00-00")};
}

// A recorder of the history at `path`; null, and the test failed, when the file cannot be opened.
std::unique_ptr<HistoryRecorder> RecorderAt(const QString& path)
{
    std::unique_ptr<VacancyHistory> history = ValueOf(VacancyHistory::Open(path));
    return history ? std::make_unique<HistoryRecorder>(std::move(history)) : nullptr;
}

TEST(HistoryRecorder, RecordsEveryCardInTheOrderQueued)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        auto recorder = RecorderAt(path);
        ASSERT_TRUE(recorder);
        for (int number = 1; number <= 300; ++number) ASSERT_TRUE(recorder->Record({Card(number), kSearch, kMonday}));
        // The same card again, later: its last values are the ones kept.
        ASSERT_TRUE(recorder->Record({Card(7, QStringLiteral("52000")), kSearch, kTuesday}));
        // A question waits for every card queued before it.
        VacancyHistory* const history = ValueOf(recorder->WhenRecorded());
        ASSERT_TRUE(history);
        EXPECT_TRUE(test::Knows(*history, Card(300).cardUrl));
        EXPECT_EQ(test::CountFoundBy(path, kSearch), 300);
        for (int number = 301; number <= 310; ++number) ASSERT_TRUE(recorder->Record({Card(number), kSearch, kTuesday}));
        // Ended without Finish: the cards still queued are recorded all the same.
    }
    const auto history = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    EXPECT_EQ(test::CountFoundBy(path, kSearch), 310);
    const std::optional<HistoryEntry> seventh = ValueOf(history->Find(Card(7).cardUrl));
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh->row.salary, QStringLiteral("52000"));
    EXPECT_EQ(seventh->firstSeen, kMonday);
    EXPECT_EQ(seventh->lastSeen, kTuesday);
}

// Cards are recorded in batches, yet a card that no other follows is not kept waiting for them: it
// is in the file soon after it was queued, with no question asked that would wait for it.
TEST(HistoryRecorder, RecordsALoneCardWithoutWaitingForMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    auto recorder = RecorderAt(path);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->Record({Card(1), kSearch, kMonday}));
    const auto reader = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(reader);
    const QDeadlineTimer deadline(5000);
    while (!test::Knows(*reader, Card(1).cardUrl) && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_TRUE(test::Knows(*reader, Card(1).cardUrl));
}

// The file fails under the recorder (its table taken away by another program): the worker hears of
// it once, at Finish or at its next card, and the cards after the failed one are not tried.
TEST(HistoryRecorder, TellsTheWorkerOfAFailedCard)
{
    for (const bool atFinish : {true, false}) {
        SCOPED_TRACE(atFinish ? "at Finish" : "at the next card");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        auto recorder = RecorderAt(path);
        ASSERT_TRUE(recorder);
        ASSERT_TRUE(recorder->Record({Card(1), kSearch, kMonday}));
        ASSERT_TRUE(recorder->Finish());

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE vacancies", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        ASSERT_TRUE(recorder->Record({Card(2), kSearch, kMonday}));
        std::optional<Failure> told;
        if (atFinish) {
            Result<void> finished = recorder->Finish();
            if (!finished) told = std::move(finished).Error();
        } else {
            // The failure is the recorder's to tell as soon as it is known; the card after it is refused.
            const QDeadlineTimer deadline(10000);
            for (int number = 3; !told && !deadline.hasExpired(); ++number) {
                Result<void> queued = recorder->Record({Card(number), kSearch, kMonday});
                if (!queued) told = std::move(queued).Error();
                QThread::msleep(1);
            }
        }
        ASSERT_TRUE(told);
        EXPECT_EQ(told->kind, FailureKind::File);
        EXPECT_TRUE(told->message.contains(QStringLiteral("Не удалось записать вакансию в файл истории")))
            << told->message.toStdString();
        EXPECT_TRUE(recorder->Finish()) << "a failure is told once";
    }
}

// A history on a server that can be taken away: while it is down every call fails as a lost
// connection (FailureKind::Transport); the cards it took are kept in their order.
class ServerThatGoesAway final : public VacancyHistory {
public:
    using VacancyHistory::Record;
    Result<void> Record(std::span<const SeenCard> cards) override
    {
        if (down) return Failure::Of(FailureKind::Transport, QStringLiteral("Связь с сервером истории h:5432/k потеряна: x"));
        std::lock_guard lock(mutex_);
        for (const SeenCard& card : cards) recorded_.push_back(card.row.cardUrl);
        return {};
    }
    Result<void> RecordDelivery(std::span<const VacancyRow>, const ResultsDelivery&) override { return {}; }
    Result<std::optional<HistoryEntry>> Find(const QString&) const override { return std::optional<HistoryEntry>(); }
    Result<std::optional<QString>> SearchOfDeliveredCard(const QString&) const override
    {
        return std::optional<QString>();
    }
    Result<qint64> StartRun(const RunStart&) override { return qint64(1); }
    Result<void> SetPartialFile(qint64, const QString&) override { return {}; }
    Result<void> EndRun(qint64, const RunEnd&) override { return {}; }

    QStringList Recorded() const
    {
        std::lock_guard lock(mutex_);
        return recorded_;
    }

    std::atomic<bool> down = false;

private:
    mutable std::mutex mutex_;
    QStringList recorded_;
};

// The server goes away mid-run: the worker hears of it once, goes on queueing, and the cards held
// are recorded in their order once it is back. One that stays away is given up after
// kServerReturnWait, the failure saying how many cards the history misses.
TEST(HistoryRecorder, HoldsTheCardsOfALostServerUntilItIsBack)
{
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "back" : "away for good");
        auto owned = std::make_unique<ServerThatGoesAway>();
        ServerThatGoesAway& server = *owned;
        HistoryRecorder recorder(std::move(owned));
        ASSERT_TRUE(recorder.Record({Card(1), kSearch, kMonday}));
        ASSERT_TRUE(recorder.Finish());
        server.down = true;
        int told = 0;
        for (int number = 2; number <= 40; ++number) {
            Result<void> queued = recorder.Record({Card(number), kSearch, kMonday});
            if (!queued) {
                ++told;
                EXPECT_EQ(queued.Error().kind, FailureKind::Transport);
            }
            QThread::msleep(60);  // the batches are tried, and fail, while the cards come
        }
        EXPECT_EQ(told, 1) << "named once an outage";
        EXPECT_EQ(server.Recorded(), QStringList{Card(1).cardUrl});
        const auto started = std::chrono::steady_clock::now();
        if (back) {
            server.down = false;
            EXPECT_TRUE(recorder.Finish());
            QStringList all;
            for (int number = 1; number <= 40; ++number) all.append(Card(number).cardUrl);
            EXPECT_EQ(server.Recorded(), all);
        } else {
            const Result<void> finished = recorder.Finish();
            ASSERT_FALSE(finished);
            EXPECT_EQ(finished.Error().kind, FailureKind::File);
            EXPECT_TRUE(finished.Error().message.endsWith(QStringLiteral("; в истории не записано вакансий: 39")))
                << finished.Error().message.toStdString();
            EXPECT_GE(std::chrono::steady_clock::now() - started, kServerReturnWait);
            EXPECT_LT(std::chrono::steady_clock::now() - started, kServerReturnWait + std::chrono::seconds(5))
                << "never waits for ever";
            EXPECT_TRUE(recorder.Finish()) << "nothing held any more";
        }
    }
}

}  // namespace
}  // namespace kadrum
