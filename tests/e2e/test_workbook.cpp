// The workbook a run writes beside its results file, read back by a real reader.
#include "harvest_fixture.h"
#include "qt_printers.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>

using kadrum::demo::DemoBoard;

namespace {

const QString kResultsName = HarvestRun::ResultsFileName();
const QString kWorkbookName = QStringLiteral("results-20261215100000.xlsx");

TEST(RunWorkbook, HoldsEveryRowOfTheRunAsText)
{
    DemoBoard board;
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    const QStringList log = run.LogLines();
    const qsizetype csvLine = log.indexOf(QStringLiteral("Сохраняем данные в файл Excel: ") + kResultsName);
    ASSERT_GE(csvLine, 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.mid(csvLine + 1), (QStringList{QStringLiteral("Сохраняем данные в файл Excel: ") + kWorkbookName,
                                                 QStringLiteral("Работа завершена")}));

    Sheet sheet;
    ASSERT_NO_FATAL_FAILURE(ReadBack(QDir(run.Folder()).filePath(kWorkbookName), sheet));
    const QList<QStringList> rows = ExpectedRows(board, board.Site().Catalogue());
    ASSERT_EQ(sheet.RowCount(), rows.size() + 1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) {
                EXPECT_TRUE(sheet.Empty(int(r + 1), c)) << r << "," << c;
                continue;
            }
            EXPECT_EQ(sheet.Value(int(r + 1), c).toString(), rows[r][c]) << r << "," << c;
            EXPECT_EQ(sheet.Type(int(r + 1), c), QStringLiteral("s")) << r << "," << c;
        }
    }
}

// The workbook's name is taken (here by a folder): the workbook goes under the next free name, which
// the log names; nothing is replaced and the run ends normally.
TEST(RunWorkbook, ANameTakenByAFolderGivesTheNextName)
{
    DemoBoard board;
    HarvestRun run(board);
    ASSERT_TRUE(QDir(run.Folder()).mkdir(kWorkbookName));  // a folder where the workbook should go
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    const QStringList log = run.LogLines();
    EXPECT_TRUE(log.filter(QStringLiteral("Ошибка: ERROR_")).isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Сохраняем данные в файл Excel: results-20261215100000-2.xlsx")))
        << log.join(u'\n').toStdString();
    EXPECT_FALSE(run.ReadFile(QStringLiteral("results-20261215100000-2.xlsx")).isEmpty());
    EXPECT_TRUE(run.Files(QStringLiteral("partial-*")).isEmpty()) << "the results file holds every row";
}

}  // namespace
