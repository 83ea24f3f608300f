// The history of collected vacancies: what it keeps of each card, across reopening, and the files
// it refuses (named, and left byte for byte as they were).
#include "files/vacancy_history.h"
#include "system/failure.h"

#include "file_bytes.h"
#include "history_questions.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace kadrum {
namespace {

using test::CountFoundBy;
using test::Delivered;
using test::FailureMessageOf;
using test::IntegerOn;
using test::Knows;
using test::ValueOf;

const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0, 0));
const QDateTime kTuesday(QDate(2026, 12, 15), QTime(9, 30, 0));
const QString kSearch = QStringLiteral("https://b/vakansii/kladovshhik.html");
const QString kOtherSearch = QStringLiteral("https://b/vakansii/voditel.html?payment_value=50000");

const VacancyRow kStorekeeper = {"https://b/v-1.html",     "Кладовщик", "ООО \"Север\"",
                                 "приёмка;учёт\nотгрузка", "45000",     "Ёлкина Анна",
                                 "+7 900 000-00-00"};
const VacancyRow kDriver = {"https://b/v-2.html", "Водитель", "ИП Петров", "", "", "", ""};

// Runs SQL on the file with SQLite itself, outside the history's own code.
void ExecuteOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(VacancyHistory, KeepsEachCardWithItsTimesSearchAndLastValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    {
        const auto history = ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        EXPECT_FALSE(Knows(*history, kStorekeeper.cardUrl)) << "a new file knows no card";
        EXPECT_TRUE(history->Record(kStorekeeper, kSearch, kMonday));
        EXPECT_TRUE(history->Record(kDriver, kSearch, kMonday));

        const std::optional<HistoryEntry> entry = ValueOf(history->Find(kStorekeeper.cardUrl));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->row, kStorekeeper);
        EXPECT_EQ(entry->firstSeen, kMonday);
        EXPECT_EQ(entry->lastSeen, kMonday);
        EXPECT_EQ(entry->searchAddress, kSearch);
        EXPECT_EQ(CountFoundBy(path, kSearch), 2);
        EXPECT_FALSE(Knows(*history, QStringLiteral("https://b/v-3.html")));
    }

    // Reopened: a card seen again by another search takes its new values and time, and keeps the
    // first time and the search that found it.
    const auto history = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    VacancyRow changed = kStorekeeper;
    changed.salary = QStringLiteral("52000");
    changed.phone.clear();
    EXPECT_TRUE(history->Record(changed, kOtherSearch, kTuesday));

    const std::optional<HistoryEntry> entry = ValueOf(history->Find(kStorekeeper.cardUrl));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->row, changed);
    EXPECT_EQ(entry->firstSeen, kMonday);
    EXPECT_EQ(entry->lastSeen, kTuesday);
    EXPECT_EQ(entry->searchAddress, kSearch);
    const std::optional<HistoryEntry> driver = ValueOf(history->Find(kDriver.cardUrl));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->row, kDriver);
    EXPECT_EQ(CountFoundBy(path, kSearch), 2);
    EXPECT_EQ(CountFoundBy(path, kOtherSearch), 0);
}

// The table as the first version of the history made it, byte for byte as SQLite keeps it.
constexpr const char* kFirstVersionTable =
    "CREATE TABLE vacancies ( card_url TEXT PRIMARY KEY NOT NULL, first_seen TEXT NOT NULL,"
    " last_seen TEXT NOT NULL, search_address TEXT NOT NULL,"
    " vac_name TEXT NOT NULL, firm_name TEXT NOT NULL, duty TEXT NOT NULL,"
    " salary TEXT NOT NULL, fio TEXT NOT NULL, phone TEXT NOT NULL)";

// A new file gets the table the first version made, to the byte: its text is part of the file.
TEST(VacancyHistory, MakesTheTableOfTheFirstVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    ASSERT_TRUE(VacancyHistory::Open(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'vacancies'", -1, &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), kFirstVersionTable);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// Files made by earlier versions open as they are: one with the table of the first version, and one
// made before a results' column (here the phone) was added, which gains the column, empty for the
// cards it held, and records it from then on. Their cards came from results files: they count as
// delivered, and a card recorded after the update does not until its results file is written.
TEST(VacancyHistory, OpensAFileMadeEarlierAddingTheColumnsItLacks)
{
    const std::string firstVersion =
        std::string(kFirstVersionTable) + ";"
        "CREATE INDEX vacancies_by_search ON vacancies (search_address);"
        "INSERT INTO vacancies VALUES ('https://b/v-1.html', '2026-12-14T09:00:00Z', '2026-12-15T09:30:00Z',"
        " 'https://b/vakansii/kladovshhik.html', 'Кладовщик', 'ООО \"Север\"', 'приёмка', '45000',"
        " 'Ёлкина Анна', '+7 900 000-00-00');";
    const std::string withoutPhone =
        "CREATE TABLE vacancies ( card_url TEXT PRIMARY KEY NOT NULL, first_seen TEXT NOT NULL,"
        " last_seen TEXT NOT NULL, search_address TEXT NOT NULL,"
        " vac_name TEXT NOT NULL, firm_name TEXT NOT NULL, duty TEXT NOT NULL,"
        " salary TEXT NOT NULL, fio TEXT NOT NULL);"
        "CREATE INDEX vacancies_by_search ON vacancies (search_address);"
        "INSERT INTO vacancies VALUES ('https://b/v-1.html', '2026-12-14T09:00:00Z', '2026-12-15T09:30:00Z',"
        " 'https://b/vakansii/kladovshhik.html', 'Кладовщик', 'ООО \"Север\"', 'приёмка', '45000',"
        " 'Ёлкина Анна');";
    const std::string ourMarks = "PRAGMA application_id = 1262768712; PRAGMA user_version = 1;";
    VacancyRow recorded = {"https://b/v-1.html", "Кладовщик",       "ООО \"Север\"", "приёмка", "45000",
                           "Ёлкина Анна",        "+7 900 000-00-00"};
    VacancyRow beforeThePhone = recorded;
    beforeThePhone.phone.clear();
    const struct {
        const char* what;
        std::string sql;
        VacancyRow row;
    } cases[] = {
        {"the first version's table", ourMarks + firstVersion, recorded},
        {"a table without the phone", ourMarks + withoutPhone, beforeThePhone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(kHistoryFileName.toString());
        ExecuteOn(path, c.sql.c_str());
        {
            const auto history = ValueOf(VacancyHistory::Open(path));
            ASSERT_TRUE(history);
            const std::optional<HistoryEntry> entry = ValueOf(history->Find(kStorekeeper.cardUrl));
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->row, c.row);
            EXPECT_EQ(entry->firstSeen, QDateTime::fromString(QStringLiteral("2026-12-14T09:00:00Z"), Qt::ISODate));
            EXPECT_EQ(entry->lastSeen, QDateTime::fromString(QStringLiteral("2026-12-15T09:30:00Z"), Qt::ISODate));
            EXPECT_EQ(entry->searchAddress, kSearch);
            EXPECT_EQ(CountFoundBy(path, kSearch), 1);
            EXPECT_EQ(ValueOf(history->SearchOfDeliveredCard(kStorekeeper.cardUrl)), kSearch);
            EXPECT_TRUE(history->Record(kStorekeeper, kOtherSearch, kTuesday));
            EXPECT_TRUE(history->Record(kDriver, kOtherSearch, kTuesday));
        }
        EXPECT_EQ(IntegerOn(path, "SELECT count(*) FROM pragma_table_info('vacancies')"),
                  int(kResultsColumns.size()) + 3)
            << "the card's values, its two times and its search";
        EXPECT_EQ(IntegerOn(path, "PRAGMA user_version"), 3);
        const auto history = ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        const std::optional<HistoryEntry> entry = ValueOf(history->Find(kStorekeeper.cardUrl));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->row, kStorekeeper);
        EXPECT_EQ(entry->lastSeen, kTuesday);
        EXPECT_EQ(entry->searchAddress, kSearch);
        const std::optional<HistoryEntry> driver = ValueOf(history->Find(kDriver.cardUrl));
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->row, kDriver);
        EXPECT_TRUE(Delivered(*history, kStorekeeper.cardUrl));
        EXPECT_FALSE(Delivered(*history, kDriver.cardUrl));
    }
}

// The file says whose it is in SQLite's header: application_id (bytes 68-71) and the WAL journal
// (bytes 18 and 19 are 2).
TEST(VacancyHistory, MarksTheFileAsOursWithAWriteAheadLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    ASSERT_TRUE(VacancyHistory::Open(path));
    const QByteArray header = ReadAll(path).left(100);
    ASSERT_EQ(header.size(), 100);
    EXPECT_TRUE(header.startsWith("SQLite format 3"));
    EXPECT_EQ(header.mid(68, 4), QByteArray("KDRH"));
    EXPECT_EQ(header.mid(18, 2), QByteArray("\x02\x02"));
}

// A history of some size, its table over many pages, closed.
void MakeHistoryOfManyPages(const QString& path)
{
    const auto history = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    for (int i = 0; i < 200; ++i) {
        VacancyRow row = kStorekeeper;
        row.cardUrl = QStringLiteral("https://b/v-%1.html").arg(i);
        row.duty = QString(300, u'д');
        ASSERT_TRUE(history->Record(row, kSearch, kMonday));
    }
}

// A file that is not a history of ours, or is damaged, is named with the reason and never changed.
TEST(VacancyHistory, RefusesAFileNotOursOrDamagedAndLeavesItUnchanged)
{
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        const char* reason;
    } cases[] = {
        {"a text file", [](const QString& path) { WriteAll(path, "\"Карточка вакансии\";\"Название\"\r\n"); },
         "это не база SQLite или она повреждена"},
        {"another program's database",
         [](const QString& path) { ExecuteOn(path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')"); },
         "это база данных другой программы"},
        {"another program's database with an application id",
         [](const QString& path) { ExecuteOn(path, "PRAGMA application_id = 7; CREATE TABLE t (x)"); },
         "это база данных другой программы"},
        {"a history of a newer version",
         [](const QString& path) {
             ASSERT_TRUE(VacancyHistory::Open(path));
             ExecuteOn(path, "PRAGMA user_version = 4");
         },
         "он записан более новой версией программы"},
        {"a damaged history",
         [](const QString& path) {
             MakeHistoryOfManyPages(path);
             QByteArray bytes = ReadAll(path);
             ASSERT_GT(bytes.size(), 3 * 4096);
             bytes.replace(4096, 64, QByteArray(64, '\xff'));  // the table's first page
             WriteAll(path, bytes);
         },
         "файл повреждён"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        c.make(path);
        const QByteArray before = ReadAll(path);
        ASSERT_FALSE(before.isEmpty());
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const Result<std::unique_ptr<VacancyHistory>> history = VacancyHistory::Open(path);
        const QString message = FailureMessageOf(history);
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Файл истории %1 не подходит: %2").arg(QDir::toNativeSeparators(path), c.reason)))
            << message.toStdString();
        if (!history) {
            EXPECT_EQ(history.Error().kind, FailureKind::File);
        }
        EXPECT_EQ(ReadAll(path), before) << "the file is left as it was";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore) << "no file made beside it";
        EXPECT_EQ(FailureMessageOf(VacancyHistory::ReadRuns(path, 20)), message) << "nor by reading its runs";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
}

// A history the user may not write is refused before SQLite opens it, so that no journal is made
// beside it. (The superuser writes any file: there the case cannot be made.)
TEST(VacancyHistory, RefusesAFileItMayNotWriteAndMakesNothingBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    MakeHistoryOfManyPages(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (QFile file(path); file.open(QIODevice::ReadWrite)) GTEST_SKIP() << "this user writes read-only files";
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(FailureMessageOf(VacancyHistory::Open(path)),
              QStringLiteral("Файл истории %1 не подходит: файл недоступен для записи")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

// A file made by the previous version of the program (a demo harvest of 40 cards) is brought to
// this one in place: its cards are delivered (they came from its results file), it has no runs yet,
// and it records and delivers from then on.
TEST(VacancyHistory, OpensTheFileOfThePreviousVersionInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRUM_SOURCE_DIR "/tests/unit/data/history-first-version.sqlite"), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ValueOf(VacancyHistory::ReadRuns(path, 20)), QList<RecordedRun>()) << "that version kept no runs";
    const QString storekeeper = QStringLiteral("https://127.0.0.1:34787/vakansii/kladovshhik-46012345.html");
    const QString search = QStringLiteral("https://127.0.0.1:34787/vakansii/direktor.html?geo%5Bc%5D%5B0%5D=1");
    {
        const auto history = ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        const std::optional<HistoryEntry> entry = ValueOf(history->Find(storekeeper));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->row.vacName, QStringLiteral("Кладовщик"));
        EXPECT_EQ(ValueOf(history->SearchOfDeliveredCard(storekeeper)), search);
        EXPECT_TRUE(history->Record(kDriver, kSearch, kMonday));
        EXPECT_FALSE(Delivered(*history, kDriver.cardUrl));
    }
    EXPECT_EQ(IntegerOn(path, "PRAGMA user_version"), 3);
    EXPECT_EQ(IntegerOn(path, "SELECT count(*) FROM deliveries"), 40);
    EXPECT_EQ(IntegerOn(path, "SELECT count(*) FROM vacancies"), 41);
}

// A file made by the version before the schedule (a demo harvest of 40 cards, one run) keeps its
// run, read before and after it is brought to this version, none of them scheduled.
TEST(VacancyHistory, OpensTheFileOfTheVersionBeforeTheScheduleInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRUM_SOURCE_DIR "/tests/unit/data/history-second-version.sqlite"), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QList<RecordedRun> before = ValueOf(VacancyHistory::ReadRuns(path, 20));
    ASSERT_EQ(before.size(), 1) << "read as it is, without being changed";
    EXPECT_EQ(before[0].ending, RunEnding::Finished);
    EXPECT_EQ(before[0].delivered, 40);
    EXPECT_FALSE(before[0].scheduled);
    {
        const auto history = ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        EXPECT_TRUE(ValueOf(history->StartRun({kMonday, {kSearch}, true, true})) > before[0].id);
    }
    EXPECT_EQ(IntegerOn(path, "PRAGMA user_version"), 3);
    const QList<RecordedRun> after = ValueOf(VacancyHistory::ReadRuns(path, 20));
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[0].scheduled);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(IntegerOn(path, "SELECT count(*) FROM deliveries"), 40);
}

// A card is delivered once a results file holding its row is written: the first delivery is kept,
// and a row no run recorded (resumed from a file made without a history) is recorded by it.
TEST(VacancyHistory, DeliveredCardsAreKnownWithTheSearchThatFoundThemFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    const auto history = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->Record(kStorekeeper, kSearch, kMonday));
    EXPECT_FALSE(Delivered(*history, kStorekeeper.cardUrl)) << "seen, its row in a partial file only";

    const VacancyRow rows[] = {kStorekeeper, kDriver};
    EXPECT_TRUE(history->RecordDelivery(rows, {QStringLiteral("/out/results-1.csv"), kTuesday, 0, kOtherSearch}));
    EXPECT_EQ(ValueOf(history->SearchOfDeliveredCard(kStorekeeper.cardUrl)), kSearch);
    EXPECT_EQ(ValueOf(history->SearchOfDeliveredCard(kDriver.cardUrl)), kOtherSearch);
    const std::optional<HistoryEntry> driver = ValueOf(history->Find(kDriver.cardUrl));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->row, kDriver);
    EXPECT_EQ(driver->firstSeen, kTuesday);

    EXPECT_TRUE(history->RecordDelivery(rows, {QStringLiteral("/out/results-2.csv"), kTuesday, 0, kSearch}));
    EXPECT_EQ(IntegerOn(path, "SELECT count(*) FROM deliveries WHERE results_file = '/out/results-1.csv'"), 2);
}

// The runs: each start recorded, its cards counted, its end and files; listed newest first.
TEST(VacancyHistory, KeepsTheRunsAndListsTheNewestFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    EXPECT_EQ(ValueOf(VacancyHistory::ReadRuns(path, 20)), QList<RecordedRun>()) << "no file: no runs";
    EXPECT_FALSE(QFile::exists(path)) << "and none made";
    {
        const auto history = ValueOf(VacancyHistory::Open(path));
        ASSERT_TRUE(history);
        const qint64 killed = ValueOf(history->StartRun({kMonday, {kSearch}, true, true}));
        EXPECT_TRUE(history->SetPartialFile(killed, QStringLiteral("/out/partial-results-1.csv")));
        const SeenCard cards[] = {{kStorekeeper, kSearch, kMonday, killed}, {kDriver, kSearch, kMonday, killed}};
        EXPECT_TRUE(history->Record(cards));
        const qint64 finished = ValueOf(history->StartRun({kTuesday, {kSearch, kOtherSearch}, false}));
        EXPECT_TRUE(history->EndRun(finished, {kTuesday.addSecs(60), RunEnding::FinishedWithGaps, 7,
                                               QStringLiteral("/out/results-2.csv"),
                                               QStringLiteral("/out/partial-results-2.csv")}));
    }
    const QList<RecordedRun> runs = ValueOf(VacancyHistory::ReadRuns(path, 20));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].started, kTuesday);
    EXPECT_EQ(runs[0].ended, kTuesday.addSecs(60));
    EXPECT_EQ(runs[0].ending, RunEnding::FinishedWithGaps);
    EXPECT_EQ(runs[0].searches, (QStringList{kSearch, kOtherSearch}));
    EXPECT_FALSE(runs[0].onlyNew);
    EXPECT_FALSE(runs[0].scheduled);
    EXPECT_EQ(runs[0].delivered, 7);
    EXPECT_EQ(runs[0].resultsFile, QStringLiteral("/out/results-2.csv"));
    EXPECT_EQ(runs[0].partialFile, QStringLiteral("/out/partial-results-2.csv"));
    EXPECT_EQ(runs[1].ended, std::nullopt) << "no end recorded: the run was killed";
    EXPECT_EQ(runs[1].ending, std::nullopt);
    EXPECT_TRUE(runs[1].onlyNew);
    EXPECT_TRUE(runs[1].scheduled);
    EXPECT_EQ(runs[1].collected, 2);
    EXPECT_EQ(runs[1].partialFile, QStringLiteral("/out/partial-results-1.csv"));
    EXPECT_EQ(ValueOf(VacancyHistory::ReadRuns(path, 1)).size(), 1);
}

// Where no file can be made the reason is SQLite's, after the same words.
TEST(VacancyHistory, NamesAFileThatCannotBeMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/history.sqlite"));
    const QString message = FailureMessageOf(VacancyHistory::Open(path));
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Файл истории %1 не подходит: не удалось открыть (").arg(QDir::toNativeSeparators(path))))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// An empty file (made by the user for it, or by a run that has just begun) becomes a history.
TEST(VacancyHistory, TakesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    ASSERT_TRUE(WriteAll(path, {}));
    const auto history = ValueOf(VacancyHistory::Open(path));
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->Record(kDriver, kSearch, kMonday));
    EXPECT_TRUE(Knows(*history, kDriver.cardUrl));
}

}  // namespace
}  // namespace kadrum
