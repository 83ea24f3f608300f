// The results file, its reader and the workbook all take their columns from kResultsColumns: the
// header, each value's place and how the workbook shows it.
#include "board/vacancy_row.h"
#include "files/results_file.h"
#include "files/results_reader.h"
#include "files/results_workbook.h"
#include "text/cp1251.h"

#include "qt_printers.h"
#include "result_value.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace kadrum {
namespace {

constexpr int kColumnCount = int(kResultsColumns.size());
// Longer than any column may grow, so that every column shows at its maximum width.
const qsizetype kPastEveryWidth = std::ranges::max(kResultsColumns, {}, &ResultsColumn::maxWidth).maxWidth + 10;

// Rows whose every value names its column and row; an address in a link column.
QList<VacancyRow> NamedRows(int count)
{
    QList<VacancyRow> rows;
    for (int r = 0; r < count; ++r) {
        VacancyRow& row = rows.emplace_back();
        for (int c = 0; c < kColumnCount; ++c) {
            const ResultsColumn& column = kResultsColumns[c];
            const QString name = column.look == CellLook::Link
                                     ? QStringLiteral("https://board.example/column-%1/row-%2/").arg(c).arg(r)
                                     : QStringLiteral("%1, строка %2 ").arg(column.title).arg(r);
            row.*column.member = name + QString(kPastEveryWidth, u'x');
        }
    }
    return rows;
}

// The fields of each line of a results file whose values hold no quote, ";" or line break.
QList<QStringList> FileLines(const QByteArray& bytes)
{
    QList<QStringList> lines;
    const QString text = DecodeCp1251(bytes);
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QStringList fields;
        for (const QString& quoted : line.split(u';')) fields.append(quoted.mid(1, quoted.size() - 2));
        lines.append(fields);
    }
    return lines;
}

TEST(ResultsColumns, TheResultsFileHoldsThemInTableOrderAndReadsBack)
{
    const QList<VacancyRow> rows = NamedRows(3);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteResults(buffer, rows));

    const QList<QStringList> lines = FileLines(buffer.data());
    ASSERT_EQ(lines.size(), 1 + rows.size());
    for (const QStringList& line : lines) ASSERT_EQ(line.size(), kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(lines[0][c], kResultsColumns[c].title.toString()) << "header, column " << c;
        for (qsizetype r = 0; r < rows.size(); ++r)
            EXPECT_EQ(lines[1 + r][c], rows[r].*kResultsColumns[c].member) << "row " << r << ", column " << c;
    }
    EXPECT_EQ(test::ValueOf(ParseResultsFile(buffer.data())), rows);
}

TEST(ResultsColumns, TheWorkbookShowsEachAsTheTableSays)
{
    const QList<VacancyRow> rows = NamedRows(2);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("results.xlsx"));
    ASSERT_TRUE(WriteResultsWorkbook(path, rows));
    Sheet sheet;
    ASSERT_NO_FATAL_FAILURE(ReadBack(path, sheet));

    ASSERT_EQ(sheet.RowCount(), 1 + rows.size());
    for (int c = 0; c < kColumnCount; ++c) {
        const ResultsColumn& column = kResultsColumns[c];
        SCOPED_TRACE(column.title.toString().toStdString());
        EXPECT_EQ(sheet.Value(0, c).toString(), column.title.toString());
        // Excel stores a width with its cell padding: 70 characters read back as 70.71.
        EXPECT_GE(sheet.Width(c), column.maxWidth);
        EXPECT_LT(sheet.Width(c), column.maxWidth + 1);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(sheet.Value(1 + r, c).toString(), rows[r].*column.member) << "row " << r;
            EXPECT_EQ(sheet.Wrapped(1 + r, c), column.look == CellLook::Wrapped) << "row " << r;
            EXPECT_EQ(sheet.Link(1 + r, c).toString(),
                      column.look == CellLook::Link ? rows[r].*column.member : QString())
                << "row " << r;
        }
    }
}

}  // namespace
}  // namespace kadrum
