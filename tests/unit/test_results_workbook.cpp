/*
 * Writes workbooks with WriteResultsWorkbook into temporary folders and checks them by reading
 * them back. Most tests follow one path: build rows, write the file, load it into a Sheet with
 * ReadBack, then compare cells by position. Sheet row 0 is the header, so the vacancy at index i
 * is in row 1 + i, and the columns follow kResultsColumns. The tests cover cell text and its
 * limits, layout, links and their limits, and failed writes, which must name the path and leave no
 * partial file. The disk-full test changes the limits of the whole process and restores them
 * before it goes on, so it relies on POSIX calls.
 */
#include "files/results_workbook.h"

#include "qt_printers.h"
#include "result_value.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <csignal>

using kadrum::CellLook;
using kadrum::kResultsColumns;
using kadrum::VacancyRow;

namespace {

constexpr int kColumnCount = int(kResultsColumns.size());

// The sheet column that shows a member of the row.
int ColumnOf(QString VacancyRow::*member)
{
    // Compares member pointers, so the answer follows the table if its columns are reordered. A
    // member missing from the table would give the column count, one past the last valid index.
    return int(std::ranges::find(kResultsColumns, member, &kadrum::ResultsColumn::member) - kResultsColumns.begin());
}
const int kCardColumn = ColumnOf(&VacancyRow::cardUrl);

// Vacancies as a run finds them.
const QList<VacancyRow> kVacancies = {
    {QStringLiteral("https://www.kadrum.ru/vakansii/kladovshhik-46012345.html"), QStringLiteral("Кладовщик"),
     QStringLiteral("ООО «Северный путь»"),
     QStringLiteral(
         "Приёмка и отгрузка товара, учёт товара в складской программе, комплектация заказов, проведение "
         "инвентаризаций, поддержание порядка на складе. Официальное оформление по ТК РФ, график 5/2, с 9:00 "
         "до 18:00, выплаты два раза в месяц."),
     QStringLiteral("45000"), QStringLiteral("Анна Сергеевна"), QStringLiteral("8 912 345-67-89")},
    {QStringLiteral("https://www.kadrum.ru/vakansii/prodavec-konsultant-46012382.html"),
     QStringLiteral("Продавец-консультант"), QStringLiteral("Сеть магазинов «Дом и сад»"),
     QStringLiteral("Консультирование покупателей, выкладка товара по планограмме, работа на кассе."),
     QStringLiteral("38000"), QStringLiteral("Отдел кадров"), QStringLiteral("8 903 210-45-17")},
    {QStringLiteral("https://www.kadrum.ru/vakansii/voditel-kategorii-c-46012419.html"),
     QStringLiteral("Водитель категории C"), QStringLiteral("АО «Волжская логистика»"),
     QStringLiteral("Доставка грузов по городу и области, контроль погрузки и разгрузки, ведение путевой "
                    "документации, ежедневный осмотр автомобиля, работа с экспедитором. Требования: опыт работы от "
                    "года, ответственность и пунктуальность."),
     QString(), QString(), QStringLiteral("8 927 004-11-52")},
    {QStringLiteral("https://www.kadrum.ru/vakansii/buhgalter-46012456.html"), QStringLiteral("Бухгалтер"),
     QStringLiteral("ИП Кузнецова М. В."),
     QStringLiteral("Ведение первичной документации, расчёт заработной платы, сверка с контрагентами."),
     QStringLiteral("52000"), QStringLiteral("Ольга Викторовна Смирнова"), QStringLiteral("8 916 778-20-03")},
    {QStringLiteral("https://www.kadrum.ru/vakansii/povar-46012530.html"), QStringLiteral("Повар"),
     QStringLiteral("ООО «Уральские пекарни»"),
     QStringLiteral("Приготовление блюд по технологическим картам, заготовка полуфабрикатов, соблюдение "
                    "санитарных норм."),
     QStringLiteral("41000"), QStringLiteral("Марина Николаевна"), QStringLiteral("8 950 613-92-44")},
};

// The same text goes into every column, so one case tests it under each look a column can have,
// link and wrapped text included.
VacancyRow RowOf(const QString& value)
{
    VacancyRow row;
    for (const kadrum::ResultsColumn& column : kResultsColumns) row.*column.member = value;
    return row;
}

QString FieldOf(const VacancyRow& row, int column) { return row.*kResultsColumns[column].member; }

// Texts of tens of thousands of characters: on a difference, where it is rather than both texts.
testing::AssertionResult SameText(const QJsonValue& read, const QString& expected)
{
    // An empty cell does not read as a string either, so callers handle empty values before they
    // come here.
    if (!read.isString())
        return testing::AssertionFailure()
               << "not a text cell: " << QJsonDocument(QJsonArray{read}).toJson().toStdString();
    const QString text = read.toString();
    if (text == expected) return testing::AssertionSuccess();
    // Stops at the end of the shorter text when one is the beginning of the other: for "ab"
    // against "abc" it gives 2, and the excerpt of the shorter text is empty.
    qsizetype at = 0;
    while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
    return testing::AssertionFailure() << "read " << text.size() << " characters, expected " << expected.size()
                                       << "; first difference at " << at << ": read \""
                                       << text.mid(at, 20).toStdString() << "\", expected \""
                                       << expected.mid(at, 20).toStdString() << '"';
}

// Only makes the path; no file is created. The folder is deleted together with dir, so dir must
// outlive every use of the path.
QString WorkbookPath(const QTemporaryDir& dir)
{
    return QDir(dir.path()).filePath(QStringLiteral("results-20260307090502.xlsx"));
}

}  // namespace

TEST(ResultsWorkbook, EveryValueReadsBackAsTheTextWritten)
{
    // A high surrogate and a low one with a letter between them. Without the "x" they would form a
    // valid pair, and nothing would have to be replaced.
    const QString unpaired = QString(QChar(0xD800)) + u'x' + QChar(0xDC00);
    // Two UTF-16 units, which matters in the cut case below: 32,765 letters, the emoji and "b"
    // make 32,768, one too many. With one place kept for "…", 32,766 remain, and that boundary
    // falls inside the emoji, so the whole emoji goes and 32,765 letters stay.
    const QString emoji = QStringLiteral("😀");
    // The text put into the row, the text the cell must give back, and whether the value was
    // shortened. Replacing a character by U+FFFD does not count as shortening.
    struct Case {
        QString written;
        QString read;
        bool cut = false;
    } cases[] = {
        {QString(), QString()},  // between other rows, so the sheet keeps its place
        // Nothing becomes a formula, number, date or boolean.
        {QStringLiteral("=1+1"), QStringLiteral("=1+1")},
        {QStringLiteral("=HYPERLINK(\"http://x.ru\",\"x\")"), QStringLiteral("=HYPERLINK(\"http://x.ru\",\"x\")")},
        {QStringLiteral("+7 900 000-00-00"), QStringLiteral("+7 900 000-00-00")},
        {QStringLiteral("00123"), QStringLiteral("00123")},
        {QStringLiteral("1e5"), QStringLiteral("1e5")},
        {QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {QStringLiteral("-5"), QStringLiteral("-5")},
        {QStringLiteral("@x"), QStringLiteral("@x")},
        {QStringLiteral("07.03.2026"), QStringLiteral("07.03.2026")},
        {QStringLiteral("'начало"), QStringLiteral("'начало")},
        // Full Unicode, unlike the code page of the results file.
        {QStringLiteral("中 ß Ёж ") + emoji, QStringLiteral("中 ß Ёж ") + emoji},
        // Tab, line feed and carriage return stay; the format's own escape syntax is only text.
        {QStringLiteral("a\tb\r\nc\rd\ne"), QStringLiteral("a\tb\r\nc\rd\ne")},
        {QStringLiteral("_x0041_ _x005F_ _X0041_"), QStringLiteral("_x0041_ _x005F_ _X0041_")},
        // What XML cannot carry becomes U+FFFD.
        {QStringLiteral("a\x01"
                        "b\x0B\x1F"
                        "c")
             + QChar(0xFFFE) + QChar(0xFFFF),
         QStringLiteral("a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD")},
        {unpaired, QStringLiteral("\uFFFDx\uFFFD")},
        // A cell holds 32,767 characters; a longer value ends with "…" within them.
        {QString(32767, u'я'), QString(32767, u'я')},
        {QString(40000, u'д'), QString(32766, u'д') + u'…', true},
        {QString(32765, u'a') + emoji + u'b', QString(32765, u'a') + u'…', true},  // never half an emoji
        // Escaped, each "_x0041_" takes 13 of the library's 32,767 characters: 2,520 fit before the "…".
        {QStringLiteral("_x0041_").repeated(5000), QStringLiteral("_x0041_").repeated(2520) + u'…', true},
    };
    QList<VacancyRow> rows;
    int cutValues = 0;
    for (const Case& c : cases) {
        rows.append(RowOf(c.written));
        // Adds one for each case marked as cut. Three are, and each value stands in all columns,
        // so with seven columns the report must count 21 cells. In the escaped case, 2,520 pieces
        // of 13 characters take 32,760 places; another would need 32,773.
        cutValues += c.cut;
    }

    QTemporaryDir dir;
    const QString path = WorkbookPath(dir);
    const kadrum::WorkbookReport report = kadrum::test::ValueOf(kadrum::WriteResultsWorkbook(path, rows));
    EXPECT_EQ(report.cutCells, cutValues * kColumnCount);
    // Lists all files in the folder, so a temporary file left under whatever name would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()}) << "no part file left";

    Sheet sheet;
    // A fatal failure inside a helper function only leaves that function. This macro ends the test
    // as well, so that an unfilled sheet is not examined.
    ASSERT_NO_FATAL_FAILURE(ReadBack(path, sheet));
    ASSERT_EQ(sheet.RowCount(), 1 + qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        for (int column = 0; column < kColumnCount; ++column) {
            SCOPED_TRACE(testing::Message() << "case " << i << ", column " << column);
            // An empty value has no text or type to compare, so the cell itself must be empty.
            if (cases[i].read.isEmpty()) {
                EXPECT_TRUE(sheet.Empty(1 + i, column)) << "an empty value is an empty cell";
                continue;
            }
            EXPECT_TRUE(SameText(sheet.Value(1 + i, column), cases[i].read));
            // The text alone does not settle it: "=1+1" must also be stored as a string, not as a
            // formula that happens to read the same.
            EXPECT_EQ(sheet.Type(1 + i, column), QStringLiteral("s"));
        }
    }
}

TEST(ResultsWorkbook, SheetHasABoldFrozenHeaderAFilterAndFittedColumns)
{
    // Five vacancies and the header make six rows, hence A1:G6. A run that found nothing still
    // gets a header with its filter, which then covers that single row.
    struct Case {
        QList<VacancyRow> rows;
        QString filter;
    } cases[] = {{kVacancies, QStringLiteral("A1:G6")}, {{}, QStringLiteral("A1:G1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        QTemporaryDir dir;
        const QString path = WorkbookPath(dir);
        EXPECT_EQ(kadrum::test::ValueOf(kadrum::WriteResultsWorkbook(path, c.rows)).cutCells, 0);
        // The README's picture of the sheet is made from this file (scripts/sheet_screenshot.sh).
        if (const QString sample = qEnvironmentVariable("KADRUM_SHEET_SAMPLE");
            !sample.isEmpty() && !c.rows.isEmpty()) {
            // QFile::copy does not overwrite, so a sample from an earlier run has to go first.
            QFile::remove(sample);
            ASSERT_TRUE(QFile::copy(path, sample)) << sample.toStdString();
        }

        Sheet sheet;
        ASSERT_NO_FATAL_FAILURE(ReadBack(path, sheet));
        EXPECT_EQ(sheet.json[u"sheets"].toArray(), QJsonArray{QStringLiteral("Вакансии")});
        // The frozen position is named by the first cell that still scrolls: A2 keeps row 1 in
        // place.
        EXPECT_EQ(sheet.json[u"freeze"].toString(), QStringLiteral("A2"));
        EXPECT_EQ(sheet.json[u"filter"].toString(), c.filter);
        ASSERT_EQ(sheet.RowCount(), 1 + c.rows.size());
        // A row is tall enough for its wrapped values (the duties), at about one character a width
        // unit (a line is 15 points).
        for (qsizetype row = 0; row < c.rows.size(); ++row) {
            // Starts at one, so a row whose wrapped value is empty must still be one line high.
            double lines = 1;
            for (int column = 0; column < kColumnCount; ++column) {
                if (kResultsColumns[column].look != CellLook::Wrapped) continue;
                // One is taken off the width for the cell padding. For example, 200 characters in
                // a column read back as 80.71 give 200 / 79.71, rounded up to 3 lines. The height
                // must then be from 45 to 60 points: the estimate, or at most one line more, since
                // wrapping at words can need extra room.
                lines = std::max(lines, std::ceil(FieldOf(c.rows[row], column).size() / (sheet.Width(column) - 1)));
            }
            EXPECT_GE(sheet.Height(1 + row), 15 * lines) << row;
            EXPECT_LE(sheet.Height(1 + row), 15 * lines + 15) << row;
        }
        for (int column = 0; column < kColumnCount; ++column) {
            SCOPED_TRACE(column);
            const kadrum::ResultsColumn& entry = kResultsColumns[column];
            EXPECT_EQ(sheet.Value(0, column).toString(), entry.title.toString());
            EXPECT_EQ(sheet.Type(0, column), QStringLiteral("s"));
            EXPECT_TRUE(sheet.Bold(0, column));
            // Starts from the title, so a column of short or missing values must still be wide
            // enough for its header.
            qsizetype longest = entry.title.size();
            for (qsizetype row = 0; row < c.rows.size(); ++row) {
                const QString value = FieldOf(c.rows[row], column);
                // Empty values are skipped because SameText reports a cell without text as a
                // failure.
                if (!value.isEmpty()) {
                    EXPECT_TRUE(SameText(sheet.Value(1 + row, column), value));
                }
                EXPECT_FALSE(sheet.Bold(1 + row, column));
                EXPECT_EQ(sheet.Wrapped(1 + row, column), entry.look == CellLook::Wrapped);
                longest = std::max(longest, value.size());
            }
            // Fitted to the content, within the column's maximum; the long duties wrap instead. (Excel
            // stores a width with its cell padding: 80 characters read back as 80.71.)
            if (longest > entry.maxWidth) {
                // A column with a value too long for it must still be reasonably wide, but may not
                // grow past its maximum plus the padding.
                EXPECT_GE(sheet.Width(column), 50);
                EXPECT_LE(sheet.Width(column), entry.maxWidth + 1);
            } else {
                // Here everything fits, so no value may be wider than the column, and at most 10
                // units may be spare.
                EXPECT_GE(sheet.Width(column), longest);
                EXPECT_LE(sheet.Width(column), longest + 10);
            }
        }
    }
}

TEST(ResultsWorkbook, CardAddressIsALinkWithinExcelsLimits)
{
    const QString site = QStringLiteral("https://www.kadrum.ru/vakansii/");
    // The site part has 31 characters, so 2,048 letters fill the address up to 2,079, the longest
    // that is still a link. One more letter, in a later case, makes it plain text.
    const QString longest = site + QString(2079 - site.size(), u'a');
    // The cell text and the link target are checked apart, as they can differ: the Cyrillic
    // address is shown as written, while its target has each letter percent-encoded as two UTF-8
    // bytes. Other schemes, a space or a formula in the value give no link at all.
    struct Case {
        QString address;
        QString target;  // empty: plain text
    } cases[] = {
        {site + QStringLiteral("kladovshhik-46012345.html"), site + QStringLiteral("kladovshhik-46012345.html")},
        {QStringLiteral("http://127.0.0.1:8443/vakansii/povar-1.html?keys=a"),
         QStringLiteral("http://127.0.0.1:8443/vakansii/povar-1.html?keys=a")},
        {site + QStringLiteral("повар.html"), site + QStringLiteral("%D0%BF%D0%BE%D0%B2%D0%B0%D1%80.html")},
        {longest, longest},
        {longest + u'a', QString()},
        {site + QString(3000, u'b'), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("file:///etc/passwd"), QString()},
        {site + QStringLiteral("a b.html"), QString()},
        {QStringLiteral("=HYPERLINK(\"https://x.ru\")"), QString()},
    };
    QList<VacancyRow> rows;
    for (const Case& c : cases) rows.append(RowOf(c.address));

    QTemporaryDir dir;
    const QString path = WorkbookPath(dir);
    ASSERT_TRUE(kadrum::WriteResultsWorkbook(path, rows));
    Sheet sheet;
    ASSERT_NO_FATAL_FAILURE(ReadBack(path, sheet));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        // Dropping the link must not drop the value: an address that is refused as a link still
        // has to be readable in its cell.
        EXPECT_TRUE(SameText(sheet.Value(1 + i, kCardColumn), cases[i].address))
            << "the address as written, link or not";
        if (cases[i].target.isEmpty())
            EXPECT_TRUE(sheet.Link(1 + i, kCardColumn).isNull()) << "plain text";
        else
            EXPECT_EQ(sheet.Link(1 + i, kCardColumn).toString(), cases[i].target);
        // RowOf put the same address into these columns too, so this shows that the column decides
        // about a link, not a text that looks like an address.
        for (int column = 0; column < kColumnCount; ++column) {
            if (column == kCardColumn) continue;
            EXPECT_TRUE(sheet.Link(1 + i, column).isNull()) << "only the card address is a link";
        }
    }
}

TEST(ResultsWorkbook, LinksPastTheSheetsLimitArePlainText)
{
    // The number of links Excel accepts on one sheet. The rows below exceed it by exactly one.
    constexpr int kLinkLimit = 65530;
    QList<VacancyRow> rows;
    for (int i = 0; i < kLinkLimit + 1; ++i) {
        rows.append(
            VacancyRow{QStringLiteral("https://www.kadrum.ru/vakansii/v-%1.html").arg(i), {}, {}, {}, {}, {}, {}});
    }
    QTemporaryDir dir;
    const QString path = WorkbookPath(dir);
    ASSERT_TRUE(kadrum::WriteResultsWorkbook(path, rows));
    Sheet sheet;
    ASSERT_NO_FATAL_FAILURE(ReadBack(path, sheet));
    ASSERT_EQ(sheet.RowCount(), 1 + rows.size());
    EXPECT_EQ(sheet.Link(1, kCardColumn).toString(), rows.first().cardUrl);
    // The header shifts rows by one: sheet row 65,530 holds the vacancy at index 65,529, the last
    // with a link. The row after it keeps its address as text only.
    EXPECT_EQ(sheet.Link(kLinkLimit, kCardColumn).toString(), rows[kLinkLimit - 1].cardUrl);
    EXPECT_TRUE(sheet.Link(kLinkLimit + 1, kCardColumn).isNull());
    EXPECT_TRUE(SameText(sheet.Value(kLinkLimit + 1, kCardColumn), rows.last().cardUrl));
}

TEST(ResultsWorkbook, FileThatCannotBeWrittenNamesThePathAndLeavesNothing)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // A folder with the workbook's own name: its parent exists and can be written to, yet no file
    // can take that name. The other case fails because the parent is missing.
    ASSERT_TRUE(folder.mkdir(QStringLiteral("taken.xlsx")));
    struct Case {
        QString path;
        const char* what;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing/results.xlsx")), "a folder that does not exist"},
        {folder.filePath(QStringLiteral("taken.xlsx")), "a folder in the file's place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString failure = kadrum::test::FailureMessage(kadrum::WriteResultsWorkbook(c.path, kVacancies));
        EXPECT_TRUE(failure.contains(c.path)) << "writing must fail: " << failure.toStdString();
        // The name with ".part" added is where an unfinished workbook would lie, next to its
        // target.
        EXPECT_FALSE(QFile::exists(c.path + QStringLiteral(".part")));
    }
    // Folders are listed as well, so this also shows that "missing" was not created and that the
    // folder in the way is still there.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("taken.xlsx")});
}

TEST(ResultsWorkbook, DiskFullPartWayLeavesNoFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = WorkbookPath(dir);
    {
        // The inner scope closes the file, which writes out its buffer, before the workbook is
        // written to the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QList<VacancyRow> rows;
    // 2,500 rows in all. The numbers added to address and duties keep the rows from being
    // identical, since a workbook is compressed and plain repetition would shrink it towards the 4
    // KB limit.
    for (int i = 0; i < 500; ++i) {
        for (const VacancyRow& v : kVacancies)
            rows.append({v.cardUrl + QString::number(i), v.vacName, v.firmName, v.duty + QString::number(i * 7919),
                         v.salary, v.fio, v.phone});
    }

    {
        // A file may grow to 4 KB: the system refuses the rest as it does on a full disk.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, so this must come before the limit
        // is lowered.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not undo a lowered hard limit.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit and the signal setting belong to the whole process, so later tests would fail
        // to write their files if either stayed. The guard runs at the end of this block, and the
        // limit is lifted before the old signal handling returns.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        });
        const QString failure = kadrum::test::FailureMessage(kadrum::WriteResultsWorkbook(path, rows));
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл ") + path + u':'))
            << "writing past the limit must fail: " << failure.toStdString();
    }
    // Just the workbook's own name may remain, and the bytes read below must be the old ones: a
    // failed run neither truncates nor replaces the earlier file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

TEST(ResultsWorkbook, CutCellsLogLineSaysTheResultsFileHoldsTheFullText)
{
    // The count stands after the colon, so the same wording fits any number. The line points to
    // the CSV file because cutting applies only to the workbook's cells.
    EXPECT_EQ(kadrum::CutCellsLogLine(3), QStringLiteral("В файле Excel обрезано ячеек: 3 (полный текст в файле CSV)"));
}
