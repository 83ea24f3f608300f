// The history on a PostgreSQL server, where it differs from the file: machines writing at once, the
// schema of ours beside other programs' tables, the server's address and password, and a server
// that cannot be reached or goes away mid-run. (What both stores do alike is in
// test_vacancy_history.cpp.)
#include "files/vacancy_history.h"
#include "system/failure.h"

#include "history_places.h"
#include "history_questions.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#ifdef KADRUM_TEST_WITH_POSTGRESQL
namespace kadrum {
namespace {

using test::FailureMessageOf;
using test::Knows;
using test::ValueOf;

const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0, 0));
const QString kSearch = QStringLiteral("https://b/vakansii/kladovshhik.html");
const QString kOtherSearch = QStringLiteral("https://b/vakansii/voditel.html");

VacancyRow Card(int number)
{
    return {QStringLiteral("https://b/v-%1.html").arg(number), QStringLiteral("Кладовщик"), QStringLiteral("ООО \"Север\""),
            QString(), QString(), QString(), QString()};
}

class PostgresHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = place_.Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    }

    test::ServerPlace place_;
};

// Two machines recording the same cards at once, in opposite orders and each with its own time:
// one row a card, with the earlier time and the search of the machine that saw it then.
TEST_F(PostgresHistory, TwoMachinesRecordingTheSameCardsAtOnceKeepOneRowWithTheEarliestFirstSeen)
{
    constexpr int kCards = 300;
    const auto record = [this](const QString& search, const QDateTime& seenAt, bool backwards) {
        const auto history = ValueOf(VacancyHistory::Open(place_.Address()));
        ASSERT_TRUE(history);
        for (int batch = 0; batch < kCards; batch += 30) {
            std::vector<SeenCard> cards;
            for (int i = batch; i < batch + 30; ++i) cards.push_back({Card(backwards ? kCards - 1 - i : i), search, seenAt, 0});
            ASSERT_TRUE(history->Record(cards));
        }
    };
    std::thread later(record, kOtherSearch, kMonday.addSecs(5), true);
    std::thread earlier(record, kSearch, kMonday, false);
    later.join();
    earlier.join();

    EXPECT_EQ(place_.IntegerOn(QStringLiteral("SELECT count(*) FROM vacancies")), kCards);
    EXPECT_EQ(place_.IntegerOn(QStringLiteral("SELECT count(*) FROM vacancies WHERE search_address = '%1'").arg(kSearch)),
              kCards);
    const auto history = ValueOf(VacancyHistory::Open(place_.Address()));
    ASSERT_TRUE(history);
    const std::optional<HistoryEntry> entry = ValueOf(history->Find(Card(7).cardUrl));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->firstSeen, kMonday);
    EXPECT_EQ(entry->lastSeen, kMonday.addSecs(5));
}

// Our tables live in the schema kadrum, with the version in a table of their own: another program's
// tables elsewhere are left alone; a schema kadrum holding another program's tables, or ours of a
// newer version, is refused and left as it was.
TEST(PostgresHistorySchema, KeepsToItsSchemaAndRefusesOneNotOursOrNewer)
{
    const struct {
        const char* what;
        const char* before;  // on the server before the history opens
        const char* reason;  // empty: opened
    } cases[] = {
        {"another program's table of the same name elsewhere",
         "CREATE TABLE public.vacancies (card_url text); INSERT INTO public.vacancies VALUES ('theirs')", ""},
        {"another program's schema kadrum", "CREATE SCHEMA kadrum; CREATE TABLE kadrum.notes (text text)",
         "в схеме kadrum таблицы другой программы"},
        {"a newer version of ours", nullptr, "её таблицы новее этой программы (версия 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ServerPlace place;
        if (const QString missing = place.Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        if (c.before) {
            ASSERT_TRUE(test::RunOnServer(place.Address(), QString::fromUtf8(c.before)));
        } else {
            ASSERT_TRUE(VacancyHistory::Open(place.Address()));
            ASSERT_TRUE(test::RunOnServer(place.Address(), QStringLiteral("UPDATE kadrum.history_version SET version = 2")));
        }
        const Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(place.Address());
        if (*c.reason == 0) {
            ASSERT_TRUE(history);
            EXPECT_TRUE((*history)->Record(Card(1), kSearch, kMonday));
            EXPECT_EQ(test::IntegerOnServer(place.Address(), QStringLiteral("SELECT count(*) FROM public.vacancies")), 1);
            continue;
        }
        EXPECT_EQ(FailureMessageOf(history),
                  QStringLiteral("История на сервере %1 не подходит: %2")
                      .arg(place.Address().mid(place.Address().indexOf(u'@') + 1), QString::fromUtf8(c.reason)));
        EXPECT_EQ(test::IntegerOnServer(place.Address(),
                                        QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'kadrum'")),
                  c.before ? 1 : 4)
            << "nothing made or removed";
    }
}

// The address: a password in it is refused without being repeated (it belongs in ~/.pgpass); a
// server that cannot be reached is named as host:port/database with libpq's reason, at once.
TEST(PostgresHistoryAddress, RefusesAPasswordInTheAddressAndNamesAServerNotReached)
{
    const int port = 1;  // tcpmux: nothing listens there
    const QString password = FailureMessageOf(
        VacancyHistory::Open(QStringLiteral("postgresql://team:s3cret@127.0.0.1:%1/kadrum").arg(port)));
    EXPECT_TRUE(password.startsWith(QStringLiteral("Адрес сервера истории не подходит: в нём пароль"))) << password.toStdString();
    EXPECT_FALSE(password.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(FailureMessageOf(VacancyHistory::Open(QStringLiteral("host=127.0.0.1 password=s3cret dbname=kadrum")))
                     .contains(QStringLiteral("s3cret")));

    for (const QString& address : {QStringLiteral("postgresql://team@127.0.0.1:%1/kadrum").arg(port),
                                   QStringLiteral("host=127.0.0.1 port=%1 user=team dbname=kadrum").arg(port)}) {
        SCOPED_TRACE(address.toStdString());
        const Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(address);
        const QString message = FailureMessageOf(history);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Сервер истории 127.0.0.1:%1/kadrum недоступен: ").arg(port)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("refused"))) << "libpq's reason: " << message.toStdString();
        if (!history) {
            EXPECT_EQ(history.Error().kind, FailureKind::Transport);
        }
        EXPECT_EQ(FailureMessageOf(VacancyHistory::ReadRuns(address, 20)), message);
    }
}

// A server that goes away: the call in flight fails, naming it as lost (asking again later may
// help), and once it is back the next call reconnects and records.
TEST(PostgresHistoryServer, ALostServerIsNamedAndTheNextCallAfterItsReturnRecords)
{
    test::OwnCluster cluster;
    test::ServerPlace place(cluster.Server());
    if (const QString missing = place.Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const auto history = ValueOf(VacancyHistory::Open(place.Address()));
    ASSERT_TRUE(history);
    const qint64 run = ValueOf(history->StartRun({kMonday, {kSearch}, false}));
    ASSERT_TRUE(history->Record(Card(1), kSearch, kMonday));

    ASSERT_TRUE(cluster.Down());
    const SeenCard held[] = {{Card(2), kSearch, kMonday, run}};
    const Result<void> lost = history->Record(held);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.Error().kind, FailureKind::Transport);
    EXPECT_TRUE(lost.Error().message.startsWith(QStringLiteral("Связь с сервером истории %1 потеряна: ")
                                                    .arg(place.Address().mid(place.Address().indexOf(u'@') + 1))))
        << lost.Error().message.toStdString();
    EXPECT_FALSE(history->Find(Card(1).cardUrl)) << "still down";

    ASSERT_TRUE(cluster.Up());
    EXPECT_TRUE(history->Record(held));
    EXPECT_TRUE(Knows(*history, Card(1).cardUrl));
    EXPECT_TRUE(Knows(*history, Card(2).cardUrl));
    EXPECT_EQ(ValueOf(VacancyHistory::ReadRuns(place.Address(), 1)).value(0).collected, 1);
}

}  // namespace
}  // namespace kadrum

#else

// Built without libpq: there is no store to test, and the run says so.
TEST(PostgresHistory, NeedsABuildWithLibpq) { GTEST_SKIP() << "this build has no PostgreSQL store (libpq was not found)"; }

#endif
