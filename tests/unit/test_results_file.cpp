/*
 * Checks the names, the exact bytes and the failure behaviour of the CSV results file and of the
 * log file. WriteResults is given devices in memory: a QBuffer where the whole output is compared,
 * and a FillingDevice where the size of each write or a refusal part-way matters. WriteResultsFile
 * and SaveLogFile get paths in a temporary folder instead. Expected bytes come from a small
 * encoder written here, so a mistake in the encoder under test cannot hide in the expectation.
 */
#include "files/log_file.h"
#include "files/results_file.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using kadrum::VacancyRow;

namespace {

// Held as UTF-8 and without a line ending: it must pass through Cp1251 before it is compared with
// a file.
const QByteArray kHeaderBytes =
    QStringLiteral(
        R"("Карточка вакансии";"Название вакансии";"Название компании";"Долж. обязанности";"Зарплата";"ФИО";"Телефон")")
        .toUtf8();

QByteArray Cp1251(const char* utf8)
{
    // Only the header and a few Cyrillic letters are compared; build the expectation from UTF-8.
    QByteArray out;
    for (QChar c : QString::fromUtf8(utf8)) {
        const ushort u = c.unicode();
        // ASCII keeps its value and U+0410 to U+044F map in one run to C0 to FF: "л" is U+043B, so
        // 0xC0 + 0x2B = 0xEB. Ё and ё lie outside that run and have codes of their own. Anything
        // else becomes "?", even where the code page has the character, so expected texts must
        // keep to these ranges.
        if (u < 0x80)
            out.append(char(u));
        else if (u == 0x0401)
            out.append('\xA8');
        else if (u == 0x0451)
            out.append('\xB8');
        else if (u >= 0x0410 && u <= 0x044F)
            out.append(char(0xC0 + (u - 0x0410)));
        else
            out.append('?');
    }
    return out;
}

// Accepts at most `capacity` bytes, then refuses: a disk that fills up part-way.
class FillingDevice : public QIODevice {
public:
    // Opened here because QIODevice::write refuses a device that is not open.
    explicit FillingDevice(qint64 capacity) : capacity_(capacity) { open(QIODevice::WriteOnly); }
    QList<qint64> writes;
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 size) override
    {
        // A write that would pass the capacity is refused whole, never in part, so data holds
        // complete writes only.
        if (data.size() + size > capacity_) {
            setErrorString(QStringLiteral("no space left"));
            return -1;
        }
        writes.append(size);
        data.append(bytes, size);
        return size;
    }

private:
    qint64 capacity_;
};

}  // namespace

TEST(ResultsFile, NamesFromTheLocalClock)
{
    EXPECT_EQ(kadrum::ResultsFileName(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2))),
              QStringLiteral("results-20260307090502.csv"));
    EXPECT_EQ(kadrum::ResultsFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("results-20261231235959.csv"));
}

TEST(ResultsFile, WorkbookHasTheResultsFilesBaseName)
{
    // Only the last suffix is replaced, in either letter case: the ".csv" inside a folder name
    // stays, and a name without a suffix gains one.
    struct Case {
        const char* results;
        const char* workbook;
    } cases[] = {
        {"results-20260307090502.csv", "results-20260307090502.xlsx"},
        {"/home/u/out.csv.d/results-20260307090502.CSV", "/home/u/out.csv.d/results-20260307090502.xlsx"},
        {"results", "results.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kadrum::WorkbookFileName(QString::fromUtf8(c.results)), QString::fromUtf8(c.workbook));
}

TEST(ResultsFile, LogNameIsTheLow32BitsOfTheUptimeAsSigned)
{
    EXPECT_EQ(kadrum::LogFileName(12345), QStringLiteral("log-12345.txt"));
    EXPECT_EQ(kadrum::LogFileName(2147483647LL), QStringLiteral("log-2147483647.txt"));
    // 2^31 wraps to the lowest signed value, whose minus sign follows the hyphen of the name. In
    // the next check 2^32 + 7 keeps only its low 32 bits, 7.
    EXPECT_EQ(kadrum::LogFileName(2147483648LL), QStringLiteral("log--2147483648.txt"));
    EXPECT_EQ(kadrum::LogFileName(4294967296LL + 7), QStringLiteral("log-7.txt"));
}

TEST(ResultsFile, CsvLineQuotesEveryFieldAndDoublesQuotes)
{
    struct Case {
        QStringList fields;
        QString line;
    } cases[] = {
        {{QString(), QString(), QString(), QString(), QString(), QString(), QString()},
         QStringLiteral(R"("";"";"";"";"";"";"")")},
        {{QStringLiteral("a;b"), QStringLiteral("x\r\ny")}, QStringLiteral("\"a;b\";\"x\r\ny\"")},
        {{QStringLiteral(R"(ООО "Север")")}, QStringLiteral(R"("ООО ""Север""")")},
    };
    for (const Case& c : cases) EXPECT_EQ(kadrum::CsvLine(c.fields), c.line);
}

TEST(ResultsFile, WritesHeaderAndRowsInCp1251WithCrLf)
{
    QList<VacancyRow> table;
    table.append(VacancyRow{QStringLiteral("https://b/v-1.html"), QStringLiteral("Ёлка ёж"), QStringLiteral("中"),
                            QString(), QStringLiteral("45000"), QString(), QString()});
    // An empty row is still written, as seven quoted empty fields.
    table.append(VacancyRow{});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(kadrum::WriteResults(buffer, table));

    const QByteArray expected = Cp1251(kHeaderBytes.constData()) + "\r\n"
                                + Cp1251(R"("https://b/v-1.html";"Ёлка ёж";"?";"";"45000";"";"")") + "\r\n"
                                + R"("";"";"";"";"";"";"")" + "\r\n";
    EXPECT_EQ(buffer.data(), expected);
    // Literal bytes, so the codes of Ё and ё are checked without the help of Cp1251.
    EXPECT_TRUE(buffer.data().contains("\xA8\xEB\xEA\xE0 \xB8\xE6")) << "Ё as A8, ё as B8";
}

TEST(ResultsFile, GoesThroughA1024ByteBuffer)
{
    QList<VacancyRow> table;
    for (int i = 0; i < 100; ++i) {
        table.append(
            VacancyRow{QStringLiteral("https://b/v-%1.html").arg(i), QStringLiteral("Название"), {}, {}, {}, {}, {}});
    }
    // One mebibyte is far more than the 100 rows need, so nothing is refused here.
    FillingDevice device(1 << 20);
    ASSERT_TRUE(kadrum::WriteResults(device, table));
    // At least three writes, so that the loop below compares full blocks. The last write is left
    // out of it, as it carries whatever remains.
    ASSERT_GT(device.writes.size(), 2);
    for (qsizetype i = 0; i + 1 < device.writes.size(); ++i) EXPECT_EQ(device.writes[i], 1024);
    EXPECT_LE(device.writes.last(), 1024);
}

TEST(ResultsFile, WriteFailurePartWayIsReportedAndKeepsWhatWasWritten)
{
    QList<VacancyRow> table;
    for (int i = 0; i < 200; ++i)
        table.append(VacancyRow{QStringLiteral("https://b/v-%1.html").arg(i), {}, {}, {}, {}, {}, {}});
    // Two blocks of 1024 fit; the third would make 3072, over 3000, and is refused. That leaves
    // the 2048 bytes expected below.
    FillingDevice device(3000);
    EXPECT_FALSE(kadrum::WriteResults(device, table));
    EXPECT_EQ(device.data.size(), 2048);
}

TEST(ResultsFile, FileThatCannotBeCreatedNamesThePath)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("missing/results.csv"));
    const kadrum::Result<void> written = kadrum::WriteResultsFile(path, QList<VacancyRow>{});
    ASSERT_FALSE(written) << "creating a file in a missing folder must fail";
    EXPECT_TRUE(written.Error().message.contains(QDir::toNativeSeparators(path)))
        << written.Error().message.toStdString();
}

TEST(ResultsFile, LogFileEndsEveryLineWithCrLfInCp1251)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("log-1.txt"));
    // The empty middle line must still give a line ending, hence two in a row in the expected
    // bytes.
    ASSERT_TRUE(kadrum::SaveLogFile(path, {QStringLiteral("первая"), QString(), QStringLiteral("третья")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Cp1251("первая") + "\r\n\r\n" + Cp1251("третья") + "\r\n");
}
