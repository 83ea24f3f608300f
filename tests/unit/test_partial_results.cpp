// The rows of a run kept on disk as they come, and a results file read back to resume a harvest.
#include "files/partial_results.h"
#include "files/results_file.h"
#include "files/results_reader.h"
#include "text/cp1251.h"

#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace kadrum {
namespace {

const QDateTime kRunStart(QDate(2026, 12, 15), QTime(10, 0, 0));

// Rows whose values the code page holds, with what quoting must survive: quotes, ";", line breaks.
const QList<VacancyRow> kRows = {
    {"https://b/v-1.html", "Кладовщик", "ООО \"Север\"", "приёмка;учёт", "45000", "Ёлкина Анна", "+7 900 000-00-00"},
    {"https://b/v-2.html", "Водитель", "ИП Петров", "строка 1\r\nстрока 2", "", "", ""},
    {"https://b/v-3.html", "", "", "\"\"", ";", "\n", "\r"},
};

// The bytes of a complete results file of these rows.
QByteArray ResultsBytes(const QList<VacancyRow>& rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteResults(buffer, rows));
    return buffer.data();
}

// One line of a results file holding these fields.
QByteArray FileLine(const QStringList& fields) { return EncodeCp1251(CsvLine(fields)) + "\r\n"; }

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The run's start comes back from the name the file was given, numbered or not; no other name gives one.
TEST(PartialResultsFile, NameGivesBackTheRunStart)
{
    EXPECT_EQ(PartialResultsRunStart(PartialResultsFileName(kRunStart)), kRunStart);
    EXPECT_EQ(PartialResultsRunStart(QStringLiteral("partial-results-20261215100000-2.csv")), kRunStart);
    for (const char* other :
         {"results-20261215100000.csv", "partial-results-20261315100000.csv", "partial-results-2026121510000.csv",
          "partial-results-20261215100000.csv.part", "partial-results-20261215100000-.csv"}) {
        EXPECT_FALSE(PartialResultsRunStart(QString::fromLatin1(other))) << other;
    }
}

TEST(PartialResultsFile, IsAValidResultsFileAfterEveryRow)
{
    const struct {
        const char* what;
        QList<VacancyRow> firstRows;
    } cases[] = {{"a new harvest", {}}, {"a resumed harvest", {kRows[2]}}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        PartialResultsFile partial(dir.path(), kRunStart);
        partial.SetFirstRows(c.firstRows);
        const QString path = dir.filePath(QStringLiteral("partial-results-20261215100000.csv"));
        EXPECT_FALSE(QFile::exists(path)) << c.what << ": no rows, no file";
        EXPECT_FALSE(partial.Exists()) << c.what;

        QList<VacancyRow> written = c.firstRows;
        for (const VacancyRow& row : kRows.first(2)) {
            ASSERT_TRUE(partial.Append(row)) << c.what;
            written.append(row);
            EXPECT_EQ(ReadAll(path), ResultsBytes(written)) << c.what << " after " << row.cardUrl.toStdString();
            EXPECT_EQ(partial.RowCount(), written.size()) << c.what;
        }
        EXPECT_EQ(partial.FileName(), QStringLiteral("partial-results-20261215100000.csv"));
        partial.Remove();
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}

TEST(PartialResultsFile, TwoRunsStartedInTheSameSecondKeepAFileEach)
{
    QTemporaryDir dir;
    PartialResultsFile first(dir.path(), kRunStart);
    PartialResultsFile second(dir.path(), kRunStart);
    EXPECT_EQ(second.FileName(), QStringLiteral("partial-results-20261215100000.csv")) << "the name it is to have";
    ASSERT_TRUE(first.Append(kRows[0]));
    ASSERT_TRUE(second.Append(kRows[1]));

    EXPECT_EQ(first.FileName(), QStringLiteral("partial-results-20261215100000.csv"));
    EXPECT_EQ(second.FileName(), QStringLiteral("partial-results-20261215100000-2.csv"));
    EXPECT_EQ(ReadAll(dir.filePath(first.FileName())), ResultsBytes({kRows[0]}));
    EXPECT_EQ(ReadAll(dir.filePath(second.FileName())), ResultsBytes({kRows[1]}));
    first.Remove();
    EXPECT_FALSE(first.Exists());
    EXPECT_TRUE(second.Exists());
#ifndef Q_OS_WIN  // Windows refuses to remove a file that a program holds open
    // A file someone else removed is not announced as kept.
    ASSERT_TRUE(QFile::remove(dir.filePath(second.FileName())));
    EXPECT_FALSE(second.Exists());
#endif
}

TEST(PartialResultsFile, AFolderThatRefusesItIsReportedWithThePath)
{
    QTemporaryDir dir;
    PartialResultsFile partial(dir.filePath(QStringLiteral("missing")), kRunStart);
    const QString failure = test::FailureMessage(partial.Append(kRows[0]));
    EXPECT_TRUE(failure.contains(
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/partial-results-20261215100000.csv")))))
        << "a file in a missing folder cannot be made: " << failure.toStdString();
}

TEST(ResultsReader, ReadsBackWhatTheResultsWriterWrote)
{
    for (qsizetype count = 0; count <= kRows.size(); ++count) {
        const QList<VacancyRow> rows = kRows.first(count);
        EXPECT_EQ(test::ValueOf(ParseResultsFile(ResultsBytes(rows))), rows) << count << " rows";
    }
}

TEST(ResultsReader, TakesEachColumnByItsTitleInTheHeader)
{
    // The columns in the reverse order: every value still reaches its own member.
    const auto reversed = [](QStringList fields) {
        std::ranges::reverse(fields);
        return fields;
    };
    QByteArray bytes = FileLine(reversed(ResultsHeader()));
    for (const VacancyRow& row : kRows) bytes += FileLine(reversed(ResultsFields(row)));
    EXPECT_EQ(test::ValueOf(ParseResultsFile(bytes)), kRows);
}

TEST(ResultsReader, ALastLineTornByACrashIsDropped)
{
    const QByteArray whole = ResultsBytes(kRows);
    const qsizetype lastLineStart = ResultsBytes(kRows.first(2)).size();
    // Cut anywhere inside the last line, its line end included: the first two rows remain.
    for (qsizetype cut = lastLineStart; cut < whole.size(); ++cut)
        EXPECT_EQ(test::ValueOf(ParseResultsFile(whole.first(cut))), kRows.first(2))
            << "cut at " << cut << " of " << whole.size();
}

TEST(ResultsReader, FilesThatAreNotOursAreRefusedWithTheReason)
{
    const QByteArray header = ResultsBytes({});
    const QStringList titles = ResultsHeader();
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"an empty file", "", "первая строка"},
        {"another header", "\"URL\";\"Title\"\r\n", "первая строка"},
        {"a header cut short", header.first(20), "первая строка"},
        {"a column missing", FileLine(titles.mid(1)), "первая строка"},
        {"a column named twice", FileLine(titles.first(titles.size() - 1) << titles.first()), "первая строка"},
        {"commas instead of semicolons", QByteArray(header).replace(';', ','), "первая строка"},
        {"an unquoted field", header + "a;\"b\"\r\n", "строка 2: поле не в кавычках"},
        {"too few fields", header + "\"a\";\"b\"\r\n", "строка 2: 2 полей вместо 7"},
        {"too many fields", header + "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n", "строка 2: 8 полей вместо 7"},
        {"text after a closing quote", header + "\"a\"b;\"\"\r\n", "строка 2: после поля нет"},
        {"a bare LF line end", header + "\"\";\"\";\"\";\"\";\"\";\"\";\"\"\n\"\"", "строка 2: после поля нет"},
    };
    for (const auto& c : cases) {
        const Result<QList<VacancyRow>> rows = ParseResultsFile(c.bytes);
        if (rows) {
            ADD_FAILURE() << c.what << ": read " << rows->size() << " rows";
            continue;
        }
        EXPECT_TRUE(rows.Error().message.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << rows.Error().message.toStdString();
    }
}

TEST(ResultsReader, AMissingOrUnreadableFileIsNamed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    QFile other(dir.filePath(QStringLiteral("other.csv")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("login=demo\r\n");
    other.close();
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.csv")),
         dir.filePath(QStringLiteral("missing.csv")) + QStringLiteral(" не найден")},
        {dir.filePath(QStringLiteral("folder.csv")),
         dir.filePath(QStringLiteral("folder.csv")) + QStringLiteral(": это папка")},
        {dir.filePath(QStringLiteral("other.csv")),
         dir.filePath(QStringLiteral("other.csv")) + QStringLiteral(" - не файл результатов парсера: первая строка")},
    };
    for (const auto& c : cases) {
        const QString failure = test::FailureMessage(ReadResultsFile(c.path));
        EXPECT_TRUE(failure.contains(c.message)) << c.path.toStdString() << ": " << failure.toStdString();
    }
}

}  // namespace
}  // namespace kadrum
