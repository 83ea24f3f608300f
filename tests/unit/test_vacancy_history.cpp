// The history of collected vacancies: what it keeps of each card, across reopening, and the files
// it refuses (named, and left byte for byte as they were).
#include "files/vacancy_history.h"
#include "text/scrape_error.h"

#include "file_bytes.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace kadrum {
namespace {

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
        VacancyHistory history(path);
        EXPECT_FALSE(history.Contains(kStorekeeper.cardUrl)) << "a new file knows no card";
        history.Record(kStorekeeper, kSearch, kMonday);
        history.Record(kDriver, kSearch, kMonday);

        const std::optional<HistoryEntry> entry = history.Find(kStorekeeper.cardUrl);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->row, kStorekeeper);
        EXPECT_EQ(entry->firstSeen, kMonday);
        EXPECT_EQ(entry->lastSeen, kMonday);
        EXPECT_EQ(entry->searchAddress, kSearch);
        EXPECT_EQ(history.CountFoundBy(kSearch), 2);
        EXPECT_FALSE(history.Contains(QStringLiteral("https://b/v-3.html")));
    }

    // Reopened: a card seen again by another search takes its new values and time, and keeps the
    // first time and the search that found it.
    VacancyHistory history(path);
    VacancyRow changed = kStorekeeper;
    changed.salary = QStringLiteral("52000");
    changed.phone.clear();
    history.Record(changed, kOtherSearch, kTuesday);

    const std::optional<HistoryEntry> entry = history.Find(kStorekeeper.cardUrl);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->row, changed);
    EXPECT_EQ(entry->firstSeen, kMonday);
    EXPECT_EQ(entry->lastSeen, kTuesday);
    EXPECT_EQ(entry->searchAddress, kSearch);
    EXPECT_EQ(history.Find(kDriver.cardUrl)->row, kDriver);
    EXPECT_EQ(history.CountFoundBy(kSearch), 2);
    EXPECT_EQ(history.CountFoundBy(kOtherSearch), 0);
}

// The file says whose it is in SQLite's header: application_id (bytes 68-71) and the WAL journal
// (bytes 18 and 19 are 2).
TEST(VacancyHistory, MarksTheFileAsOursWithAWriteAheadLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName.toString());
    {
        VacancyHistory history(path);
    }
    const QByteArray header = ReadAll(path).left(100);
    ASSERT_EQ(header.size(), 100);
    EXPECT_TRUE(header.startsWith("SQLite format 3"));
    EXPECT_EQ(header.mid(68, 4), QByteArray("KDRH"));
    EXPECT_EQ(header.mid(18, 2), QByteArray("\x02\x02"));
}

// A history of some size, its table over many pages, closed.
void MakeHistoryOfManyPages(const QString& path)
{
    VacancyHistory history(path);
    for (int i = 0; i < 200; ++i) {
        VacancyRow row = kStorekeeper;
        row.cardUrl = QStringLiteral("https://b/v-%1.html").arg(i);
        row.duty = QString(300, u'д');
        history.Record(row, kSearch, kMonday);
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
             {
                 VacancyHistory history(path);
             }
             ExecuteOn(path, "PRAGMA user_version = 2");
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
        try {
            VacancyHistory history(path);
            ADD_FAILURE() << "opened";
        } catch (const ScrapeError& failure) {
            EXPECT_TRUE(failure.message().startsWith(
                QStringLiteral("Файл истории %1 не подходит: %2").arg(QDir::toNativeSeparators(path), c.reason)))
                << failure.message().toStdString();
        }
        EXPECT_EQ(ReadAll(path), before) << "the file is left as it was";
    }
}

// Where no file can be made the reason is SQLite's, after the same words.
TEST(VacancyHistory, NamesAFileThatCannotBeMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/history.sqlite"));
    try {
        VacancyHistory history(path);
        ADD_FAILURE() << "opened";
    } catch (const ScrapeError& failure) {
        EXPECT_TRUE(failure.message().startsWith(
            QStringLiteral("Файл истории %1 не подходит: не удалось открыть (").arg(QDir::toNativeSeparators(path))))
            << failure.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// An empty file (made by the user for it, or by a run that has just begun) becomes a history.
TEST(VacancyHistory, TakesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    ASSERT_TRUE(WriteAll(path, {}));
    VacancyHistory history(path);
    history.Record(kDriver, kSearch, kMonday);
    EXPECT_TRUE(history.Contains(kDriver.cardUrl));
}

}  // namespace
}  // namespace kadrum
