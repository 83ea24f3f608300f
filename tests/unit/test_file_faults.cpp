// Our files when the system refuses them part-way (a full disk, a file-size limit, a folder
// without rights) or the program is killed while writing: the system's reason is told, and no
// torn or empty file is left under a name of ours.
#include "files/log_file.h"
#include "files/log_file_writer.h"
#include "files/new_file.h"
#include "files/output_folder.h"
#include "files/partial_results.h"
#include "files/results_reader.h"
#include "files/results_saving.h"
#include "system/file_size_limit.h"

#include "file_bytes.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

namespace kadrum::test {
// While set, the system refuses to put a file's data on the disk (fsync below).
std::atomic<bool> refuseSync{false};
// While not 0, the system refuses every write to a file with this error (write below).
std::atomic<int> refuseFileWrites{0};
}  // namespace kadrum::test

// The test's own write: a full disk for every file but the standard streams, while refuseFileWrites
// is set.
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (fd > 2 && kadrum::test::refuseFileWrites != 0) {
        errno = kadrum::test::refuseFileWrites;
        return -1;
    }
    return syscall(SYS_write, fd, data, size);
}

// The test's own fsync, found before the C library's by the program's files: a disk that will not
// take the data, while refuseSync is set.
extern "C" int fsync(int fd)
{
    if (kadrum::test::refuseSync) {
        errno = EIO;
        return -1;
    }
    return int(syscall(SYS_fsync, fd));
}

namespace kadrum {
namespace {

const QString kResultsName = QStringLiteral("results-20261217093000.csv");
const QString kTooLarge = qt_error_string(EFBIG);

// Enough rows for several kilobytes.
QList<VacancyRow> ManyRows()
{
    QList<VacancyRow> rows;
    for (int i = 0; i < 300; ++i) {
        rows.append({QStringLiteral("https://b/v-%1.html").arg(i),
                     QStringLiteral("Кладовщик"),
                     QStringLiteral("ООО Север"),
                     QStringLiteral("приёмка, учёт, отгрузка %1").arg(i * 7919),
                     QStringLiteral("45000"),
                     {},
                     {}});
    }
    return rows;
}

void SetFileSizeLimit(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// While it lives a file may grow to `bytes` only: the system refuses the rest with "File too
// large", as it refuses a full disk with "No space left on device". The signal the limit sends is
// ignored meanwhile, as the programs ignore it from their start.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        SetFileSizeLimit(bytes);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

// Runs `body` in a child process and returns the child's wait status.
int StatusOfChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(FileFaults, ResultsThatDoNotFitLeaveNoFileAndTellTheSystemsReason)
{
    const QList<VacancyRow> rows = ManyRows();
    const struct {
        const char* what;
        QString named;
        std::function<QString(const QString& folder)> save;  // the failure's message
    } cases[] = {
        {"the results file", kResultsName,
         [&](const QString& folder) { return test::FailureMessage(SaveResultsFile(folder, kResultsName, rows)); }},
        {"the workbook", QStringLiteral("results-20261217093000.xlsx"),
         [&](const QString& folder) {
             return test::FailureMessage(SaveResultsWorkbook(QDir(folder).filePath(kResultsName), rows));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QString failure;
        {
            const FileSizeLimit limit(4096);
            failure = c.save(dir.path());
        }
        ASSERT_FALSE(failure.isEmpty()) << "writing past the limit must fail";
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл ")
                                       + QDir::toNativeSeparators(dir.filePath(c.named)) + u':'))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(kTooLarge)) << failure.toStdString();
        EXPECT_EQ(NamesIn(dir.path()), QStringList());
    }
}

// A full disk is said in plain words before the system's own.
TEST(FileFaults, AFullDiskIsSaidInPlainWords)
{
    QTemporaryDir dir;
    test::refuseFileWrites = ENOSPC;
    const QString failure = test::FailureMessage(SaveResultsFile(dir.path(), kResultsName, ManyRows()));
    test::refuseFileWrites = 0;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл ")
                                   + QDir::toNativeSeparators(dir.filePath(kResultsName))
                                   + QStringLiteral(": на диске не осталось места — освободите место или выберите "
                                                    "другую папку (")
                                   + qt_error_string(ENOSPC) + u')'))
        << failure.toStdString();
    EXPECT_EQ(NamesIn(dir.path()), QStringList());
}

// The results are written whole but the system will not put them on the disk: no results file (nor
// its .part) is left, and the system's reason is told.
TEST(FileFaults, ResultsTheDiskWillNotTakeLeaveNoFileAndTellTheReason)
{
    QTemporaryDir dir;
    test::refuseSync = true;
    const QString failure = test::FailureMessage(SaveResultsFile(dir.path(), kResultsName, ManyRows()));
    test::refuseSync = false;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл ")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(qt_error_string(EIO))) << failure.toStdString();
    EXPECT_EQ(NamesIn(dir.path()), QStringList());
}

TEST(FileFaults, APartialFileThatStopsFittingKeepsItsWholeRows)
{
    const QList<VacancyRow> rows = ManyRows().first(5);
    const QDateTime runStart(QDate(2026, 12, 15), QTime(10, 0, 0));
    const struct {
        const char* what;
        qsizetype wholeRows;  // the rows that fit; the next one fits in part
    } cases[] = {{"a file with rows", 3}, {"the header fits, the first row does not", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        PartialResultsFile partial(dir.path(), runStart);
        const qsizetype fits = ResultsBytes(rows.first(c.wholeRows)).size() + 20;
        qsizetype appended = 0;
        QString failure;
        {
            const FileSizeLimit limit{rlim_t(fits)};
            for (const VacancyRow& row : rows) {
                failure = test::FailureMessage(partial.Append(row));
                if (!failure.isEmpty()) break;
                ++appended;
            }
        }
        ASSERT_FALSE(failure.isEmpty()) << "writing past the limit must fail";
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Ошибка записи в файл ")
                                       + QDir::toNativeSeparators(dir.filePath(partial.FileName())) + u':'))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(kTooLarge)) << failure.toStdString();
        EXPECT_EQ(appended, c.wholeRows);
        EXPECT_EQ(partial.RowCount(), c.wholeRows);
        EXPECT_EQ(partial.Exists(), c.wholeRows > 0);
        if (c.wholeRows > 0) {
            const QByteArray kept = ReadAll(dir.filePath(partial.FileName()));
            EXPECT_EQ(kept, ResultsBytes(rows.first(c.wholeRows)));
            EXPECT_EQ(test::ValueOf(ParseResultsFile(kept)), rows.first(c.wholeRows));
        } else {
            EXPECT_EQ(NamesIn(dir.path()), QStringList()) << "no empty file is left";
        }
    }
}

TEST(FileFaults, ALogThatStopsFittingKeepsItsWholeLinesAndSaysSoOnce)
{
    const QList<QStringList> entries = {{QStringLiteral("15.12.2026 10:00:00: Начинаем работу.")},
                                        {QStringLiteral("15.12.2026 10:00:01: Найдено: 3 страниц"), QString()},
                                        {QStringLiteral("15.12.2026 10:00:02: Ошибка: ERROR_длинная строка")},
                                        {QStringLiteral("15.12.2026 10:00:03: Работа завершена")}};
    QTemporaryDir dir;
    ASSERT_TRUE(SaveLogFile(dir.filePath(QStringLiteral("expected.txt")), entries[0] + entries[1]));
    const QByteArray expected = ReadAll(dir.filePath(QStringLiteral("expected.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const QString out = dir.filePath(QStringLiteral("out"));

    const std::unique_ptr<LogFileWriter> writer = test::ValueOf(LogFileWriter::Make(out, QStringLiteral("log-5.txt")));
    ASSERT_TRUE(writer);
    QStringList answers;
    {
        const FileSizeLimit limit{rlim_t(expected.size() + 10)};
        for (const QStringList& entry : entries) answers.append(test::FailureMessage(writer->Append(entry)));
    }
    EXPECT_EQ(answers[0] + answers[1], QString());
    EXPECT_TRUE(answers[2].startsWith(QStringLiteral("Ошибка записи в файл ") + QDir::toNativeSeparators(writer->Path())
                                      + QStringLiteral(": ") + kTooLarge))
        << answers[2].toStdString();
    EXPECT_EQ(answers[3], QString()) << "the failure is told once";
    EXPECT_EQ(ReadAll(writer->Path()), expected);
}

TEST(FileFaults, AFolderThatCannotBeMadeOrWrittenIsNamedWithTheSystemsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("file")), "x"));
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("read-only")));
    const auto readAndEnter =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readAndEnter | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(readOnly, readAndEnter));
    const struct {
        QString folder;
        QString problem;
    } cases[] = {
        {dir.filePath(QStringLiteral("file/out")),
         QStringLiteral("Не удалось создать папку для результатов: %1 (%2)")
             .arg(dir.filePath(QStringLiteral("file/out")), qt_error_string(ENOTDIR))},
        {readOnly,
         QStringLiteral("Папка для результатов недоступна для записи: %1 (%2)").arg(readOnly, qt_error_string(EACCES))},
        {readOnly + QStringLiteral("/sub"), QStringLiteral("Не удалось создать папку для результатов: %1/sub (%2)")
                                                .arg(readOnly, qt_error_string(EACCES))},
    };
    // Root writes into any folder: the folders are checked by a user without rights to them.
    const int status = StatusOfChild([&] {
        if (geteuid() == 0 && setuid(65534) != 0) return 2;
        int wrong = 0;
        for (const auto& c : cases) {
            const QString problem = PrepareOutputFolder(c.folder);
            if (problem == c.problem) continue;
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            ++wrong;
        }
        // A file the folder will not take: plain words first.
        const QString file = QDir(readOnly).filePath(QStringLiteral("log-1.txt"));
        const QString refused = test::FailureMessage(NewFile::Make(readOnly, QStringLiteral("log-1.txt")));
        if (refused != QStringLiteral("Не удалось создать файл %1: нет прав на запись — выберите другую папку (%2)")
                           .arg(file, qt_error_string(EACCES))) {
            std::fprintf(stderr, "%s\n", qPrintable(refused));
            ++wrong;
        }
        return wrong == 0 ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "; see what it said above";
}

// A program killed while it writes the results (here by the limit's own signal, as kill -9 would)
// leaves no results file; one that ignores the signal, as ours do, is told the system's reason.
TEST(FileFaults, AWriterKilledOnTheWayLeavesNoResultsFile)
{
    const QList<VacancyRow> rows = ManyRows();
    const struct {
        const char* what;
        bool signalIgnored;
    } cases[] = {{"killed by the signal", false}, {"told as an error", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const int status = StatusOfChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (c.signalIgnored) ReportFileSizeLimitAsError();
            SetFileSizeLimit(4096);
            const Result<QString> saved = SaveResultsFile(dir.path(), kResultsName, rows);
            if (!saved) return saved.Error().message.contains(kTooLarge) ? 3 : 4;
            return 5;
        });
        if (c.signalIgnored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        }
        EXPECT_FALSE(NamesIn(dir.path()).contains(kResultsName)) << NamesIn(dir.path()).join(u' ').toStdString();
    }
}

TEST(FileFaults, AKilledRunKeepsItsLogUpToTheLastLine)
{
    const QStringList lines = {QStringLiteral("15.12.2026 10:00:00: Начинаем работу."),
                               QStringLiteral("15.12.2026 10:00:01: Найдено: 3 страниц в списке вакансий"),
                               QStringLiteral("15.12.2026 10:00:02: Ёлкина")};
    QTemporaryDir dir;
    const int status = StatusOfChild([&] {
        const Result<std::unique_ptr<LogFileWriter>> writer =
            LogFileWriter::Make(dir.path(), QStringLiteral("log-9.txt"));
        if (!writer) return 1;
        for (const QString& line : lines) {
            if (!(*writer)->Append({line})) return 2;
        }
        raise(SIGKILL);
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_TRUE(SaveLogFile(dir.filePath(QStringLiteral("expected.txt")), lines));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("log-9.txt"))),
              ReadAll(dir.filePath(QStringLiteral("expected.txt"))));
}

}  // namespace
}  // namespace kadrum
