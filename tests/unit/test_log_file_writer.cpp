// The log file written as the run goes.
#include "files/log_file.h"
#include "files/log_file_writer.h"

#include "file_bytes.h"
#include "qt_printers.h"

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
    LogFileWriter writer(dir.path(), QStringLiteral("log-42.txt"));
    EXPECT_EQ(writer.Path(), dir.filePath(QStringLiteral("log-42.txt")));
    QStringList lines;
    for (const QStringList& entry : kEntries) {
        EXPECT_EQ(writer.Append(entry), QString());
        lines += entry;
        // Kept on the disk after every entry, not only at the end.
        SaveLogFile(dir.filePath(QStringLiteral("saved.txt")), lines);
        EXPECT_EQ(ReadAll(writer.Path()), ReadAll(dir.filePath(QStringLiteral("saved.txt")))) << lines.size();
    }
}

TEST(LogFileWriter, TwoRunsWithOneLogNameKeepALogEach)
{
    QTemporaryDir dir;
    LogFileWriter first(dir.path(), QStringLiteral("log-42.txt"));
    LogFileWriter second(dir.path(), QStringLiteral("log-42.txt"));
    EXPECT_EQ(first.Append(kEntries[0]), QString());
    EXPECT_EQ(second.Append(kEntries[2]), QString());
    EXPECT_EQ(second.Path(), dir.filePath(QStringLiteral("log-42-2.txt")));
    SaveLogFile(dir.filePath(QStringLiteral("saved.txt")), kEntries[0]);
    EXPECT_EQ(ReadAll(first.Path()), ReadAll(dir.filePath(QStringLiteral("saved.txt"))));
    EXPECT_EQ(ReadAll(second.Path()), "\r\n");
}

}  // namespace
}  // namespace kadrum
