// The folder for the run's files: made and checked before the run, and the folders the results
// fall back on.
#include "files/output_folder.h"
#include "files/results_fallback.h"
#include "system/failure.h"

#include "file_bytes.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kadrum {
namespace {

TEST(OutputFolder, AMissingFolderIsMadeWithItsParentsAndLeftEmpty)
{
    QTemporaryDir dir;
    // None of the three levels exists yet, so the call has to make a and b before results.
    const QString folder = dir.filePath(QStringLiteral("a/b/results"));
    EXPECT_EQ(PrepareOutputFolder(folder), QString());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(NamesIn(folder), QStringList()) << "the checking file is removed";
    EXPECT_EQ(PrepareOutputFolder(folder), QString()) << "an existing folder is fine as it is";
}

TEST(OutputFolder, AFolderThatCannotBeMadeIsNamedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    // Two ways to fail: the path itself is an ordinary file, or one of its parents is. In both the
    // message must name the whole folder asked for, not the part that stood in the way.
    for (const QString& folder : {dir.filePath(QStringLiteral("file")), dir.filePath(QStringLiteral("file/results"))}) {
        const QString problem = PrepareOutputFolder(folder);
        EXPECT_TRUE(problem.startsWith(QStringLiteral("Не удалось создать папку для результатов: ")
                                       + QDir::toNativeSeparators(folder) + QStringLiteral(" (")))
            << problem.toStdString();
        // The reason stands in brackets at the end of the message; the check above covers the text
        // up to the opening bracket, this one the closing bracket and what lies between.
        EXPECT_TRUE(problem.endsWith(u')') && !problem.contains(QStringLiteral("Unknown error")))
            << problem.toStdString();
    }
}

// Whether a program's own folder takes its files decides where they go by default: a copy from the
// zip writes beside itself, an installed one elsewhere. The check must leave the folder as it was.
TEST(OutputFolder, AFolderTakesFilesOnlyWhenOneCanBeMadeThereAndTheCheckLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    const struct {
        const char* name;
        QString folder;
        bool takesFiles;
    } cases[] = {
        {"an existing folder", dir.path(), true},
        {"a missing folder", dir.filePath(QStringLiteral("missing")), false},
        {"a file", dir.filePath(QStringLiteral("file")), false},
        {"a folder under a file", dir.filePath(QStringLiteral("file/below")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderTakesFiles(c.folder), c.takesFiles) << c.name;
        // Checked after every case, so a probe file left in the existing folder or a missing
        // folder made on the way is caught at once. Unlike PrepareOutputFolder, this check must
        // not create the folder it asks about.
        EXPECT_EQ(NamesIn(dir.path()), QStringList{QStringLiteral("file")}) << c.name << ": nothing made, nothing left";
    }
}

TEST(ResultsFallback, TheAskedFolderThenDocumentsThenTemporaryEachOnce)
{
    QTemporaryDir dir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The path is cleaned as text: "/a/../out/" becomes "/out" although no folder a exists, and
    // the closing slash goes.
    EXPECT_EQ(ResultsFolders(dir.path() + QStringLiteral("/a/../out/")),
              (QStringList{dir.filePath(QStringLiteral("out")), QDir::cleanPath(documents), QDir::tempPath()}));
    // When the asked folder is the temporary one, it moves to the front and is not repeated at the
    // end, which leaves two folders instead of three.
    EXPECT_EQ(ResultsFolders(QDir::tempPath()), (QStringList{QDir::tempPath(), QDir::cleanPath(documents)}));
}

TEST(ResultsFallback, TheFirstFolderThatTakesTheResultsHasThemAndEveryRefusalIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    // Its parent is an ordinary file, so this folder can never be made and the save function must
    // not be called for it.
    const QString underFile = dir.filePath(QStringLiteral("file/out"));
    const QString refusing = dir.filePath(QStringLiteral("refusing"));
    const QString vanished = dir.filePath(QStringLiteral("vanished"));
    const QString spare = dir.filePath(QStringLiteral("spare"));
    QStringList tried;
    // Stands in for the real saving and notes each folder it is called with, so the test can tell
    // a folder refused while being prepared from one refused while being written to.
    const auto save = [&](const QString& folder) -> Result<QString> {
        tried.append(folder);
        if (folder == refusing) {
            return Failure::Of(FailureKind::File, QStringLiteral("Ошибка записи в файл: No space left on device"));
        }
        WriteAll(QDir(folder).filePath(QStringLiteral("results.csv")), "rows");
        return QDir(folder).filePath(QStringLiteral("results.csv"));
    };

    // The first folder fails when it is made, the second when it is written to, and the third
    // takes the file. The search ends there, so spare appears neither among the tried folders nor
    // among the reasons.
    const FallbackSave saved = SaveInFirstUsableFolder({underFile, refusing, vanished, spare}, save);
    EXPECT_EQ(saved.path, QDir(vanished).filePath(QStringLiteral("results.csv"))) << "a vanished folder is made again";
    EXPECT_EQ(ReadAll(saved.path), "rows");
    EXPECT_EQ(tried, (QStringList{refusing, vanished})) << "a folder that cannot be made is not written to";
    // The reasons are in the order of the folders, one for each refusal, even though a later
    // folder succeeded. The size must hold before the two entries are read by index.
    ASSERT_EQ(saved.reasons.size(), 2);
    EXPECT_TRUE(saved.reasons[0].contains(QDir::toNativeSeparators(underFile))) << saved.reasons[0].toStdString();
    EXPECT_EQ(saved.reasons[1], QStringLiteral("Ошибка записи в файл: No space left on device"));

    // With no usable folder left the path is empty, which is how a caller tells that nothing was
    // saved, and the reasons still cover both folders.
    const FallbackSave nowhere = SaveInFirstUsableFolder({underFile, refusing}, save);
    EXPECT_EQ(nowhere.path, QString());
    EXPECT_EQ(nowhere.reasons.size(), 2);
}

}  // namespace
}  // namespace kadrum
