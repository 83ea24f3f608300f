// The workbook a run writes beside its results file, read back by a real reader.
#include "harvest_fixture.h"
#include "qt_printers.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>

using kadrum::demo::DemoBoard;

namespace {

const QString kResultsName = QStringLiteral("results-20261215100000.csv");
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

TEST(RunWorkbook, AFolderThatRefusesItStillEndsWithTheResultsFile)
{
    DemoBoard board;
    HarvestRun run(board);
    ASSERT_TRUE(QDir(run.Folder()).mkdir(kWorkbookName));  // a folder where the workbook should go
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    const QStringList log = run.LogLines();
    const QStringList errors = log.filter(QStringLiteral("Ошибка: ERROR_"));
    ASSERT_EQ(errors.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(kWorkbookName)) << errors[0].toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Включаем паузу")).isEmpty()) << "nothing is tried again";
    EXPECT_EQ(log.mid(log.indexOf(errors[0]) + 1), QStringList{QStringLiteral("Работа завершена")});
    EXPECT_TRUE(run.Files(QStringLiteral("partial-*")).isEmpty()) << "the results file holds every row";
}

}  // namespace
