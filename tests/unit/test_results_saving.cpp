// The results file and its workbook, saved whole under names no other file has.
#include "files/results_saving.h"

#include "file_bytes.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace kadrum {
namespace {

// Both runs ask for this one name, which is what makes them collide.
const QString kName = QStringLiteral("results-20261217093000.csv");
const QList<VacancyRow> kFirstRun = {{"https://b/v-1.html", "Кладовщик", "ООО \"Север\"", "приёмка", "45000", "", ""}};
const QList<VacancyRow> kSecondRun = {{"https://b/v-2.html", "Водитель", "ИП Петров", "", "", "Ёлкина Анна", ""}};

TEST(ResultsSaving, TwoRunsInTheSameSecondKeepAPairOfFilesEach)
{
    QTemporaryDir dir;
    // Another program's file already has the second run's workbook name.
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("results-20261217093000-2.xlsx")), "not ours"));

    // Both CSV files are saved before either workbook, as when two runs overlap. The first takes
    // the name as given, the second finds it in use and gets "-2". Each workbook is then named
    // after the path returned here, not after kName.
    const QString firstCsv = test::ValueOf(SaveResultsFile(dir.path(), kName, kFirstRun));
    const QString secondCsv = test::ValueOf(SaveResultsFile(dir.path(), kName, kSecondRun));
    const SavedWorkbook firstBook = test::ValueOf(SaveResultsWorkbook(firstCsv, kFirstRun));
    const SavedWorkbook secondBook = test::ValueOf(SaveResultsWorkbook(secondCsv, kSecondRun));

    EXPECT_EQ(firstCsv, dir.filePath(kName));
    EXPECT_EQ(secondCsv, dir.filePath(QStringLiteral("results-20261217093000-2.csv")));
    EXPECT_EQ(firstBook.path, dir.filePath(QStringLiteral("results-20261217093000.xlsx")));
    // The second CSV file ends in "-2", and the workbook name made from it belongs to the other
    // program's file, so a further "-2" is added to the whole base name.
    EXPECT_EQ(secondBook.path, dir.filePath(QStringLiteral("results-20261217093000-2-2.xlsx")));
    EXPECT_EQ(ReadAll(firstCsv), ResultsBytes(kFirstRun));
    EXPECT_EQ(ReadAll(secondCsv), ResultsBytes(kSecondRun));
    // An .xlsx file is a ZIP archive, which begins with "PK".
    for (const QString& book : {firstBook.path, secondBook.path})
        EXPECT_TRUE(ReadAll(book).startsWith("PK")) << book.toStdString();
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("results-20261217093000-2.xlsx"))), "not ours");
    // Two CSV files, two workbooks and the file that was there before.
    EXPECT_EQ(NamesIn(dir.path()).size(), 5) << NamesIn(dir.path()).join(u' ').toStdString() << ": no part file left";
}

TEST(ResultsSaving, AFolderThatRefusesTheFilesLeavesNoneAndNamesThem)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // The comparison runs up to the colon after the path. The reason that follows is left open,
    // since its wording comes from the system.
    const QString csvFailure = test::FailureMessage(SaveResultsFile(missing, kName, kFirstRun));
    EXPECT_TRUE(csvFailure.startsWith(QStringLiteral("Не удалось создать файл ")
                                      + QDir::toNativeSeparators(QDir(missing).filePath(kName)) + u':'))
        << "a file in a missing folder cannot be saved: " << csvFailure.toStdString();
    // The CSV file named here was never saved: the workbook is made from the rows, and the path
    // only supplies the folder and the base name.
    const QString bookFailure = test::FailureMessage(SaveResultsWorkbook(QDir(missing).filePath(kName), kFirstRun));
    EXPECT_TRUE(bookFailure.contains(
        QDir::toNativeSeparators(QDir(missing).filePath(QStringLiteral("results-20261217093000.xlsx")))))
        << "a workbook in a missing folder cannot be saved: " << bookFailure.toStdString();
    EXPECT_EQ(NamesIn(dir.path()), QStringList());
}

}  // namespace
}  // namespace kadrum
