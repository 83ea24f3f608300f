// The log file written as the run goes.
#include "files/log_file.h"
#include "files/log_file_writer.h"

#include "file_bytes.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace kadrum {
namespace {

// Entries as the run log gives them: one line, several lines, an empty line, the letters of the
// code page and a character it lacks.
const QList<QStringList> kEntries = {
    {QStringLiteral("15.12.2026 10:00:00: Начинаем работу.")},
    {QStringLiteral("15.12.2026 10:00:01: Ошибка: ERROR_первая"), QStringLiteral("вторая строка"), QString()},
    {QString()},
    {QStringLiteral("15.12.2026 10:00:02: Ёлкина ёж 中"), QStringLiteral("15.12.2026 10:00:03: Работа завершена")},
};

TEST(LogFileWriter, WritesTheBytesTheLogFileHadWhenSavedAtTheEnd)
{
    QTemporaryDir dir;
    const std::unique_ptr<LogFileWriter> writer =
        test::ValueOf(LogFileWriter::Make(dir.path(), QStringLiteral("log-42.txt")));
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->Path(), dir.filePath(QStringLiteral("log-42.txt")));
    QStringList lines;
    for (const QStringList& entry : kEntries) {
        EXPECT_EQ(test::FailureMessage(writer->Append(entry)), QString());
        lines += entry;
        // Kept on the disk after every entry, not only at the end.
        ASSERT_TRUE(SaveLogFile(dir.filePath(QStringLiteral("saved.txt")), lines));
        EXPECT_EQ(ReadAll(writer->Path()), ReadAll(dir.filePath(QStringLiteral("saved.txt")))) << lines.size();
    }
}

TEST(LogFileWriter, TwoRunsWithOneLogNameKeepALogEach)
{
    QTemporaryDir dir;
    const std::unique_ptr<LogFileWriter> first =
        test::ValueOf(LogFileWriter::Make(dir.path(), QStringLiteral("log-42.txt")));
    const std::unique_ptr<LogFileWriter> second =
        test::ValueOf(LogFileWriter::Make(dir.path(), QStringLiteral("log-42.txt")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(test::FailureMessage(first->Append(kEntries[0])), QString());
    EXPECT_EQ(test::FailureMessage(second->Append(kEntries[2])), QString());
    EXPECT_EQ(second->Path(), dir.filePath(QStringLiteral("log-42-2.txt")));
    ASSERT_TRUE(SaveLogFile(dir.filePath(QStringLiteral("saved.txt")), kEntries[0]));
    EXPECT_EQ(ReadAll(first->Path()), ReadAll(dir.filePath(QStringLiteral("saved.txt"))));
    EXPECT_EQ(ReadAll(second->Path()), "\r\n");
}

}  // namespace
}  // namespace kadrum
