// The kadrum-cli executable as a user runs it: its output streams, exit statuses and the signals
// that stop it.
#include "cli_harvest.h"
#include "demo_board.h"
#include "files/results_reader.h"
#include "harvest_fixture.h"
#include "page_builder.h"

#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <csignal>
#include <optional>

using namespace kadrum::demo;

namespace {

// kadrum-cli in a temporary folder holding the demo account; results and log go there too.
class CliProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile account(folder_.filePath(QStringLiteral("account.txt")));
        ASSERT_TRUE(account.open(QIODevice::WriteOnly));
        account.write("login=demo@example.org\r\npassword=demo\r\n");
        process_.setWorkingDirectory(folder_.path());
        process_.setProgram(QStringLiteral(KADRUM_CLI_PATH));
    }

    void Start(QStringList arguments)
    {
        arguments << QStringLiteral("--out-dir") << folder_.path();
        process_.setArguments(arguments);
        process_.start();
        ASSERT_TRUE(process_.waitForStarted());
    }

    // Waits for the program's end and returns its exit status (-1 if it did not end in time).
    int Finish(int limitMs = 60000)
    {
        if (!process_.waitForFinished(limitMs)) {
            process_.kill();
            process_.waitForFinished();
            return -1;
        }
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        err_ = QString::fromUtf8(process_.readAllStandardError());
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // Reads stdout until a line contains `text`; false when the program ends or time runs out first.
    bool WaitForOutput(const QString& text, int limitMs = 30000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!out_.contains(text)) {
            if (std::chrono::steady_clock::now() > deadline || process_.state() != QProcess::Running) return false;
            process_.waitForReadyRead(100);
            out_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
        return true;
    }

    QStringList Files(const QString& pattern) const { return QDir(folder_.path()).entryList({pattern}, QDir::Files); }
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    QProcess process_;
    QString out_;
    QString err_;  // what the program wrote to stderr, read by Finish
};

TEST_F(CliProgram, DemoRunPrintsTheLogAndTheResultsFile)
{
    Start({QStringLiteral("--demo"), QStringLiteral("--retry-pause"), QStringLiteral("0")});
    ASSERT_EQ(Finish(), kadrum::kExitOk) << out_.toStdString();

    const QStringList results = Files(QStringLiteral("results-*.csv"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(out_.contains(QStringLiteral(": Работа завершена\n"))) << out_.toStdString();
    const QString csv = folder_.filePath(results.first());
    EXPECT_TRUE(
        out_.endsWith(QStringLiteral("Файл результатов: %1\nФайл Excel: %2\n").arg(csv, csv.chopped(4) + ".xlsx")))
        << out_.toStdString();
    EXPECT_EQ(Files(QStringLiteral("log-*.txt")).size(), 1);
    EXPECT_FALSE(out_.contains(QStringLiteral("Открываем файл с результатами"))) << "without --open nothing is opened";
    // stderr is no terminal here: no progress display, nothing else either.
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
}

// --open hands the finished file to xdg-open as one argument; without xdg-open the run still ends
// well and says why nothing opened.
TEST_F(CliProgram, OpenHandsTheResultsFileToXdgOpen)
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    for (const bool withOpener : {true, false}) {
        SCOPED_TRACE(withOpener ? "xdg-open present" : "xdg-open missing");
        for (const QString& name : Files(QStringLiteral("results-*.csv"))) QFile::remove(folder_.filePath(name));
        QFile::remove(record);
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        if (withOpener) {
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\n").arg(record).toUtf8());
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            opener.remove();
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin.path());
        process_.setProcessEnvironment(environment);
        out_.clear();

        Start({QStringLiteral("--demo"), QStringLiteral("--open")});
        ASSERT_EQ(Finish(), kadrum::kExitOk) << out_.toStdString();
        const QStringList results = Files(QStringLiteral("results-*.csv"));
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(out_.contains(QStringLiteral(": Открываем файл с результатами\n"))) << out_.toStdString();
        const QString missing = QStringLiteral("Не удалось открыть файл результатов");
        if (withOpener) {
            QFile opened(record);
            for (int i = 0; i < 100 && !opened.exists(); ++i) QThread::msleep(50);  // the opener runs detached
            ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(opened.readAll()), folder_.filePath(results.first()).chopped(4) + ".xlsx")
                << "the workbook is what opens";
            EXPECT_FALSE(out_.contains(missing));
        } else {
            EXPECT_TRUE(out_.contains(missing)) << out_.toStdString();
        }
    }
}

TEST_F(CliProgram, AnAddressWithoutSchemeMarkIsAUsageErrorOnStderr)
{
    Start({QStringLiteral("www.kadrum.ru/vakansii/direktor.html")});
    ASSERT_EQ(Finish(), kadrum::kExitUsage);
    EXPECT_TRUE(out_.isEmpty());
    EXPECT_TRUE(err_.startsWith(u"Задайте ссылку на страницу со списком вакансий!\n"));
    EXPECT_TRUE(Files(QStringLiteral("*-*.*")).isEmpty());
}

// A search on the board's host by another scheme than https is refused with the other checks of the
// command line: status 2, the address named on stderr, nothing asked of the board, no file made.
TEST_F(CliProgram, ASearchByAnotherSchemeIsAUsageErrorBeforeAnyRequest)
{
    for (const QString& scheme : {QStringLiteral("ftp"), QStringLiteral("htps"), QStringLiteral("http")}) {
        SCOPED_TRACE(scheme.toStdString());
        DemoBoard board;
        const QString search = QString::fromStdString(board.SearchUrl()).replace(QStringLiteral("https"), scheme);
        Start({QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"),
               QString::fromStdString(board.CaFile()), search});
        ASSERT_EQ(Finish(), kadrum::kExitUsage) << out_.toStdString();
        EXPECT_TRUE(err_.contains(QStringLiteral("Адрес поиска должен открываться по https://, а не так: ") + search))
            << err_.toStdString();
        EXPECT_TRUE(out_.isEmpty()) << out_.toStdString();
        EXPECT_TRUE(board.Requests().empty());
        EXPECT_TRUE(Files(QStringLiteral("*-*.*")).isEmpty());
    }
}

// SIGINT (Ctrl+C) and SIGTERM act as стоп: the card under way completes, the run ends at the next
// check with its log saved and no results file.
TEST_F(CliProgram, StopSignalsEndTheRunWithItsLogSaved)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        for (const QString& name : Files(QStringLiteral("log-*.txt"))) QFile::remove(folder_.filePath(name));
        out_.clear();

        DemoBoard board;
        const std::string slowCard = board.Site().Catalogue().at(2).path.toStdString();
        board.Script().Set(slowCard, {SlowAnswer(std::chrono::milliseconds(1500))});
        Start({QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"),
               QString::fromStdString(board.CaFile()), QString::fromStdString(board.SearchUrl())});
        ASSERT_TRUE(WaitForOutput(QString::fromStdString(board.BaseUrl() + slowCard))) << out_.toStdString();
        ::kill(static_cast<pid_t>(process_.processId()), signal);

        ASSERT_EQ(Finish(), kadrum::kExitStopped) << out_.toStdString() << err_.toStdString();
        EXPECT_TRUE(out_.contains(QStringLiteral(": Останавливаем работу\n"))) << out_.toStdString();
        EXPECT_FALSE(out_.contains(QStringLiteral("Файл результатов")));
        EXPECT_TRUE(Files(QStringLiteral("results-*.csv")).isEmpty());
        EXPECT_EQ(Files(QStringLiteral("log-*.txt")).size(), 1);

        // The two cards before the slow one are kept, and the log says where.
        const QStringList partial = Files(QStringLiteral("partial-results-*.csv"));
        ASSERT_EQ(partial.size(), 1);
        EXPECT_EQ(ReadFile(partial[0]), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue().first(2))));
        EXPECT_TRUE(out_.contains(
            QStringLiteral(": Собранные до остановки данные сохранены: %1 (вакансий: 2)\n").arg(partial[0])))
            << out_.toStdString();
        QFile::remove(folder_.filePath(partial[0]));
    }
}

// Killed outright (kill -9, a crash): the partial file holds every row collected before, whole.
TEST_F(CliProgram, AKilledProgramLeavesEveryRowCollectedBefore)
{
    DemoBoard board;
    const std::string stalledCard = board.Site().Catalogue().at(3).path.toStdString();
    board.Script().Set(stalledCard, {kadrum::demo::StalledAnswer()});
    Start({QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"),
           QString::fromStdString(board.CaFile()), QString::fromStdString(board.SearchUrl())});
    ASSERT_TRUE(WaitForOutput(QString::fromStdString(board.BaseUrl() + stalledCard))) << out_.toStdString();
    process_.kill();
    process_.waitForFinished();

    const QStringList partial = Files(QStringLiteral("partial-results-*.csv"));
    ASSERT_EQ(partial.size(), 1);
    const QByteArray bytes = ReadFile(partial[0]);
    EXPECT_EQ(bytes, ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue().first(3))));
    EXPECT_EQ(kadrum::test::ValueOf(kadrum::ParseResultsFile(bytes)).size(), 3) << "a file to resume from";
    board.Stop();
}

// A file to resume from that is missing or not ours ends the program before anything is fetched.
TEST_F(CliProgram, ABadResumeFileIsAUsageErrorAndNothingIsFetched)
{
    QFile notOurs(folder_.filePath(QStringLiteral("notes.csv")));
    ASSERT_TRUE(notOurs.open(QIODevice::WriteOnly));
    notOurs.write("\"URL\";\"Title\"\r\n");
    notOurs.close();
    for (const QString& file : {folder_.filePath(QStringLiteral("missing.csv")), notOurs.fileName()}) {
        SCOPED_TRACE(file.toStdString());
        DemoBoard board;
        Start({QStringLiteral("--resume"), file, QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()),
               QStringLiteral("--ca-file"), QString::fromStdString(board.CaFile()),
               QString::fromStdString(board.SearchUrl())});
        ASSERT_EQ(Finish(), kadrum::kExitUsage);
        EXPECT_TRUE(err_.startsWith(QStringLiteral("--resume: Файл ") + file)) << err_.toStdString();
        EXPECT_TRUE(out_.isEmpty());
        EXPECT_TRUE(board.Requests().empty());
    }
}

}  // namespace

// An output folder that cannot be made (a file stands in its path) is a usage error: its line on
// stderr, status 2, and nothing asked of the board.
TEST_F(CliProgram, AnOutputFolderThatCannotBeMadeIsAUsageError)
{
    DemoBoard board;
    QFile blocker(folder_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString out = folder_.filePath(QStringLiteral("blocker/out"));
    process_.setArguments({QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()),
                           QStringLiteral("--ca-file"), QString::fromStdString(board.CaFile()),
                           QStringLiteral("--out-dir"), out, QString::fromStdString(board.SearchUrl())});
    process_.start();
    ASSERT_TRUE(process_.waitForStarted());

    EXPECT_EQ(Finish(), kadrum::kExitUsage) << out_.toStdString();
    EXPECT_TRUE(err_.contains(QDir::toNativeSeparators(out))) << err_.toStdString();
    EXPECT_TRUE(out_.isEmpty()) << out_.toStdString();
    EXPECT_TRUE(board.Requests().empty());
}

// An account file that cannot be signed in with is a usage error before the board is asked
// anything: status 2, the problem, where the file was looked for and what it must hold on stderr,
// nothing made. With --demo a missing file is the demo account's, as the run says.
TEST_F(CliProgram, AnAccountFileThatCannotSignInIsAUsageError)
{
    const QString path = folder_.filePath(QStringLiteral("account.txt"));
    const QString holds = QStringLiteral("Учётная запись соискателя читается из %1: строки login=... и password=...")
                              .arg(QDir::toNativeSeparators(path));
    const struct {
        const char* what;
        std::optional<QByteArray> file;  // none: no file; empty with a folder in its place: unreadable
        bool folderInItsPlace;
        QString problem;
    } cases[] = {
        {"missing", std::nullopt, false, QStringLiteral("Файл account.txt не найден: ") + path},
        {"unreadable", std::nullopt, true, QStringLiteral("Не удалось прочитать account.txt: ") + path},
        {"no password", QByteArray("login=demo@example.org\r\n"), false,
         QStringLiteral("В файле account.txt нет строки password=...")},
        {"neither line", QByteArray("demo@example.org demo\r\n"), false,
         QStringLiteral("В файле account.txt нет строки login=...\nВ файле account.txt нет строки password=...")},
        {"an empty login", QByteArray("login=\npassword=demo\n"), false,
         QStringLiteral("В файле account.txt пустой логин")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        if (c.file) {
            QFile account(path);
            ASSERT_TRUE(account.open(QIODevice::WriteOnly));
            account.write(*c.file);
        }
        DemoBoard board;
        const QString out = folder_.filePath(QStringLiteral("out"));
        process_.setArguments({QStringLiteral("--site"), QString::fromStdString(board.BaseUrl()),
                               QStringLiteral("--ca-file"), QString::fromStdString(board.CaFile()),
                               QStringLiteral("--out-dir"), out, QString::fromStdString(board.SearchUrl())});
        process_.start();
        ASSERT_TRUE(process_.waitForStarted());
        ASSERT_EQ(Finish(), kadrum::kExitUsage) << out_.toStdString();
        EXPECT_TRUE(err_.startsWith(c.problem)) << err_.toStdString();
        EXPECT_TRUE(err_.contains(holds)) << err_.toStdString();
        EXPECT_TRUE(err_.endsWith(QStringLiteral("Справка: kadrum-cli --help\n"))) << err_.toStdString();
        EXPECT_TRUE(out_.isEmpty()) << out_.toStdString();
        EXPECT_TRUE(board.Requests().empty());
        EXPECT_FALSE(QFileInfo::exists(out)) << "nothing made";
    }

    QFile::remove(path);
    Start({QStringLiteral("--demo"), QStringLiteral("--retry-pause"), QStringLiteral("0")});
    ASSERT_EQ(Finish(), kadrum::kExitOk) << err_.toStdString();
    EXPECT_TRUE(out_.contains(QStringLiteral("Входим с учётной записью по умолчанию: demo@example.org")))
        << out_.toStdString();
}

// A history that cannot be used, the one --history names or the one in the output folder, is a
// usage error: the file and the reason on stderr, status 2, nothing asked of the board, and the
// file as it was.
// A history server that cannot be reached at the start is a usage error too, before the board is
// asked: the server named as host:port/database, with libpq's reason.
TEST_F(CliProgram, AHistoryServerNotReachedIsAUsageError)
{
    DemoBoard board;
    Start({QStringLiteral("--history"), QStringLiteral("postgresql://team@127.0.0.1:1/kadrum"), QStringLiteral("--site"),
           QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"), QString::fromStdString(board.CaFile()),
           QString::fromStdString(board.SearchUrl())});
    ASSERT_EQ(Finish(), kadrum::kExitUsage) << out_.toStdString();
#ifdef KADRUM_WITH_POSTGRESQL
    EXPECT_TRUE(err_.startsWith(QStringLiteral("Сервер истории 127.0.0.1:1/kadrum недоступен: "))) << err_.toStdString();
#else
    EXPECT_TRUE(err_.startsWith(QStringLiteral("Эта сборка не может обращаться к серверу PostgreSQL"))) << err_.toStdString();
#endif
    EXPECT_TRUE(out_.isEmpty()) << out_.toStdString();
    EXPECT_TRUE(board.Requests().empty());
}

TEST_F(CliProgram, AHistoryThatCannotBeUsedIsAUsageError)
{
    const QString named = folder_.filePath(QStringLiteral("notes.sqlite"));
    const QString inOutputFolder = folder_.filePath(QStringLiteral("kadrum-history.sqlite"));
    const struct {
        const char* what;
        QString file;
        QStringList arguments;
    } cases[] = {
        {"--history", named, {QStringLiteral("--history"), named}},
        {"the output folder's", inOutputFolder, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile notOurs(c.file);
        ASSERT_TRUE(notOurs.open(QIODevice::WriteOnly));
        notOurs.write("\"Карточка вакансии\";\"Название вакансии\"\r\n");
        notOurs.close();
        DemoBoard board;
        Start(c.arguments
              + QStringList{QStringLiteral("--only-new"), QStringLiteral("--site"),
                            QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"),
                            QString::fromStdString(board.CaFile()), QString::fromStdString(board.SearchUrl())});
        ASSERT_EQ(Finish(), kadrum::kExitUsage) << out_.toStdString();
        EXPECT_TRUE(err_.startsWith(QStringLiteral("Файл истории %1 не подходит: ").arg(c.file))) << err_.toStdString();
        EXPECT_TRUE(out_.isEmpty()) << out_.toStdString();
        EXPECT_TRUE(board.Requests().empty());
        EXPECT_EQ(ReadFile(QFileInfo(c.file).fileName()), "\"Карточка вакансии\";\"Название вакансии\"\r\n");
        QFile::remove(c.file);
    }
}
