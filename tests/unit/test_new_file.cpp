// Files made new: never over another file, the number of a taken name before its extensions.
#include "files/new_file.h"
#include "system/failure.h"

#include "file_bytes.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace kadrum {
namespace {

// The number goes before the first dot, so "results-20261217093000.csv.part" keeps both its
// extensions. Number 1 means the name as it is, and a name without a dot takes the number at its
// end. Hyphens and digits already in the name are left alone, as "log--2147483648.txt" shows.
TEST(NewFile, ATakenNameGetsItsNumberBeforeTheExtensions)
{
    const struct {
        const char* name;
        int number;
        const char* numbered;
    } cases[] = {
        {"results-20261217093000.csv", 1, "results-20261217093000.csv"},
        {"results-20261217093000.csv", 2, "results-20261217093000-2.csv"},
        {"results-20261217093000.csv", 12, "results-20261217093000-12.csv"},
        {"results-20261217093000.csv.part", 3, "results-20261217093000-3.csv.part"},
        {"log--2147483648.txt", 2, "log--2147483648-2.txt"},
        {"results", 2, "results-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberedFileName(QString::fromUtf8(c.name), c.number), QString::fromUtf8(c.numbered))
            << c.name << " " << c.number;
    }
}

TEST(NewFile, FilesOfOneNameKeepTheirOwnBytesAndTheOldFileStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("log-7.txt")), "old"));
    const std::unique_ptr<NewFile> first = test::ValueOf(NewFile::Make(dir.path(), QStringLiteral("log-7.txt")));
    // Made while the first file is still open and empty: the name counts as taken from the moment
    // the file is made, not from its first bytes.
    const std::unique_ptr<NewFile> second = test::ValueOf(NewFile::Make(dir.path(), QStringLiteral("log-7.txt")));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->AppendWhole("first"));
    EXPECT_TRUE(second->AppendWhole("second"));
    // Both files are closed before they are read back by path, so the comparison does not depend
    // on bytes still waiting in a buffer.
    first->close();
    second->close();

    // log-7.txt belongs to the old file, so the first new file gets number 2; that name is then
    // taken too, and the second gets 3.
    EXPECT_EQ(first->FileName(), QStringLiteral("log-7-2.txt"));
    EXPECT_EQ(second->FileName(), QStringLiteral("log-7-3.txt"));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("log-7.txt"))), "old");
    EXPECT_EQ(ReadAll(first->Path()), "first");
    EXPECT_EQ(ReadAll(second->Path()), "second");
    // The size is counted in bytes, five for "first", and can still be asked after the file is
    // closed.
    EXPECT_EQ(first->WholeSize(), 5);
}

TEST(NewFile, RenamingNeverReplacesAFileThatHasTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("results-1.csv")), "other run"));
    // A folder occupies a name just as a file does, so number 2 is taken as well and the rename
    // has to go on to 3.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("results-1-2.csv")));
    const std::unique_ptr<NewFile> part =
        test::ValueOf(NewFile::Make(dir.path(), QStringLiteral("results-1.csv.part")));
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->AppendWhole("ours"));

    // Rename returns the full path it ended up with, which may differ from the name asked for; a
    // caller must use this path and not build its own.
    EXPECT_EQ(test::ValueOf(part->Rename(QStringLiteral("results-1.csv"))),
              dir.filePath(QStringLiteral("results-1-3.csv")));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("results-1.csv"))), "other run");
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("results-1-3.csv"))), "ours");
    // The complete listing also shows that the .part name is gone, so the file was moved and not
    // copied.
    EXPECT_EQ(NamesIn(dir.path()), (QStringList{QStringLiteral("results-1-2.csv"), QStringLiteral("results-1-3.csv"),
                                                QStringLiteral("results-1.csv")}));
}

TEST(NewFile, AFileThatCannotBeMadeIsNamedWithTheReason)
{
    QTemporaryDir dir;
    // This folder is never created, and Make does not create it either: the failure is the
    // expected result.
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString shown = dir.filePath(QStringLiteral("results.csv"));
    const struct {
        // The path to name in the message instead of the real one. When it is empty, the message
        // names the file that was really tried, here results.csv.part in the missing folder.
        QString shownPath;
        QString named;
    } cases[] = {{{}, QDir(missing).filePath(QStringLiteral("results.csv.part"))}, {shown, shown}};
    for (const auto& c : cases) {
        const Result<std::unique_ptr<NewFile>> file =
            NewFile::Make(missing, QStringLiteral("results.csv.part"), c.shownPath);
        ASSERT_FALSE(file) << "a file in a missing folder cannot be made";
        const Failure& failure = file.Error();
        EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Не удалось создать файл ")
                                               + QDir::toNativeSeparators(c.named) + QStringLiteral(": ")))
            << failure.message.toStdString();
        // "Unknown error" is Qt's text for a device with no error recorded, so its absence means
        // that the message carries an actual reason.
        EXPECT_FALSE(failure.message.contains(QStringLiteral("Unknown error"))) << failure.message.toStdString();
        EXPECT_EQ(failure.kind, FailureKind::File);
    }
}

}  // namespace
}  // namespace kadrum
