// The history shared with other processes: one killed while it records (kill -9) and two recording
// into the same file at once. The writers are forked children that use the history alone.
#include "files/vacancy_history.h"
#include "history_questions.h"
#include "result_value.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace kadrum {
namespace {

const QDateTime kSeen(QDate(2026, 12, 15), QTime(10, 0, 0));
const QString kSearch = QStringLiteral("https://b/vakansii/kladovshhik.html");

VacancyRow Card(int number)
{
    return {QStringLiteral("https://b/v-%1.html").arg(number),
            QStringLiteral("Кладовщик %1").arg(number),
            QStringLiteral("ООО \"Север\""),
            QString(200, u'д'),
            QString::number(40000 + number),
            QStringLiteral("Ёлкина Анна"),
            QStringLiteral("+7 900 000-00-00")};
}

// In a forked child: records cards `first`.. (`count` of them, or without end when 0), writing
// each number to `reportTo` once it is committed (when given). Never returns.
[[noreturn]] void RecordInChild(const QString& path, int first, int count, int reportTo = -1)
{
    const auto fail = [first](const Failure& failure) {
        std::fprintf(stderr, "writer of card %d on: %s\n", first, failure.message.toUtf8().constData());
        ::_exit(1);
    };
    Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(path);
    if (!history) fail(history.Error());
    for (int number = first; count == 0 || number < first + count; ++number) {
        if (const Result<void> recorded = (*history)->Record(Card(number), kSearch, kSeen); !recorded)
            fail(recorded.Error());
        if (reportTo >= 0 && ::write(reportTo, &number, sizeof number) != sizeof number) ::_exit(3);
    }
    ::_exit(0);
}

// SQLite's own full check of the file, outside the history's code.
QString IntegrityOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    QString verdict = QStringLiteral("no answer");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}

// Killed at any moment, the writer loses no card it had committed and leaves a sound file, which
// the next run opens and goes on recording into.
TEST(VacancyHistoryProcesses, AWriterKilledWhileRecordingLosesNoCommittedCard)
{
    for (const int killAfter : {1, 40, 300}) {
        SCOPED_TRACE(killAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(reports[0]);
            RecordInChild(path, 0, 0, reports[1]);
        }
        ::close(reports[1]);

        int lastCommitted = -1;
        int number = 0;
        while (lastCommitted + 1 < killAfter && ::read(reports[0], &number, sizeof number) == sizeof number)
            lastCommitted = number;
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own, status " << status;
        while (::read(reports[0], &number, sizeof number) == sizeof number) lastCommitted = number;
        ::close(reports[0]);
        ASSERT_GE(lastCommitted + 1, killAfter);

        EXPECT_EQ(IntegrityOf(path), QStringLiteral("ok"));
        const auto history = test::ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        for (int committed = 0; committed <= lastCommitted; ++committed) {
            const std::optional<HistoryEntry> entry = test::ValueOf(history->Find(Card(committed).cardUrl));
            ASSERT_TRUE(entry) << "card " << committed << " of " << lastCommitted << " committed is lost";
            EXPECT_EQ(entry->row, Card(committed));
        }
        EXPECT_TRUE(history->Record(Card(-1), kSearch, kSeen));
        EXPECT_TRUE(test::Knows(*history, Card(-1).cardUrl));
    }
}

// Two runs sharing one history, the file new to both: each waits for the other's transaction and
// none of their cards is lost, those both record included.
TEST(VacancyHistoryProcesses, TwoWritersAtOnceBothRecordEveryCard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    constexpr int kCards = 300;
    constexpr int kSecondFirst = 200;  // cards 200..299 are recorded by both
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
        writers[i] = ::fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0) {
            // Both begin together, when the parent closes its end of the pipe.
            ::close(start[1]);
            char go;
            [[maybe_unused]] const auto got = ::read(start[0], &go, 1);
            RecordInChild(path, i == 0 ? 0 : kSecondFirst, kCards);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed, status " << status;
    }

    EXPECT_EQ(IntegrityOf(path), QStringLiteral("ok"));
    const auto history = test::ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    for (int number = 0; number < kSecondFirst + kCards; ++number)
        ASSERT_TRUE(test::Knows(*history, Card(number).cardUrl)) << "card " << number << " is lost";
    EXPECT_EQ(test::CountFoundBy(path, kSearch), kSecondFirst + kCards);
}

}  // namespace
}  // namespace kadrum
