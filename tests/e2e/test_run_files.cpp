// The files of a whole run: the log on disk as the run goes, names never taken twice, and rows
// that could be written nowhere said by the exit status.
#include "files/log_line.h"
#include "harvest_fixture.h"
#include "page_builder.h"
#include "qt_printers.h"
#include "scoped_variable.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

using kadrum::demo::BoardOptions;
using kadrum::demo::DemoBoard;

namespace {

const QString kCardLine = QStringLiteral("Загружаем вакансию: ");

using kadrum::test::ScopedVariable;

// The log file's lines, each line's date-time text taken off as HarvestRun::LogLines does.
QStringList LogFileLines(const HarvestRun& run, const QString& name)
{
    const QString stamp = kadrum::FormatLogLine(HarvestRun::ClockTime(), {});
    QStringList lines = kadrum::DecodeCp1251(run.ReadFile(name)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        if (line.startsWith(stamp)) line.remove(0, stamp.size());
    }
    return lines;
}

}  // namespace

// While the run goes, its log file is on the disk and holds every line shown so far, so a killed
// program keeps its log; at the end it holds every line.
TEST(RunFiles, TheLogFileHoldsEveryLineAsTheRunGoes)
{
    DemoBoard board;
    HarvestRun run(board);
    std::optional<QStringList> fileMidRun;
    QStringList shownMidRun;
    ASSERT_EQ(run.Run([&](kadrum::CliHarvest&, const QStringList& log) {
        if (fileMidRun || log.filter(kCardLine).size() < 2) return;
        const QStringList logs = run.Files(QStringLiteral("log-*.txt"));
        fileMidRun = logs.size() == 1 ? LogFileLines(run, logs.first()) : QStringList();
        shownMidRun = log;
    }),
              kadrum::kExitOk);

    ASSERT_TRUE(fileMidRun.has_value());
    EXPECT_EQ(*fileMidRun, shownMidRun);
    const QStringList logs = run.Files(QStringLiteral("log-*.txt"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(LogFileLines(run, logs.first()), run.LogLines());
}

// Two runs in the same second into one folder, each on a board of its own: neither file of the
// first is replaced, and each run keeps all its rows under a name of its own.
TEST(RunFiles, TwoRunsInOneSecondKeepAllTheirRows)
{
    DemoBoard first;
    BoardOptions fewer;
    fewer.vacancies = 2;
    DemoBoard second(fewer);
    HarvestRun firstRun(first);
    HarvestRun secondRun(second);
    secondRun.options.outDir = firstRun.Folder();
    ASSERT_EQ(firstRun.Run(), kadrum::kExitOk);
    ASSERT_EQ(secondRun.Run(), kadrum::kExitOk);

    EXPECT_EQ(firstRun.ReadFile(QStringLiteral("results-20261215100000.csv")),
              ExpectedResultsFile(ExpectedRows(first, first.Site().Catalogue())));
    EXPECT_EQ(firstRun.ReadFile(QStringLiteral("results-20261215100000-2.csv")),
              ExpectedResultsFile(ExpectedRows(second, second.Site().Catalogue())));
    EXPECT_EQ(firstRun.Files(QStringLiteral("results-*.xlsx")).size(), 2);
    EXPECT_EQ(firstRun.Files(QStringLiteral("log-*.txt")).size(), 2);
    EXPECT_TRUE(
        secondRun.LogLines().contains(QStringLiteral("Сохраняем данные в файл Excel: results-20261215100000-2.csv")));
}

// The output folder becomes a file mid-run, and neither the documents folder nor the temporary one
// takes a file: every reason is logged and the run ends with status 4, never as a success; also
// when a card was given up as well (rows lost matter more than a gap).
TEST(RunFiles, RowsWrittenNowhereEndWithStatus4)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows refuses to remove a folder that holds the run's open files";
#endif
    for (const bool cardGivenUp : {false, true}) {
        SCOPED_TRACE(cardGivenUp ? "a card given up too" : "every card loaded");
        DemoBoard board;
        // The last card comes late, so the folders are gone before the run saves.
        board.Script().Set(board.Site().Catalogue().last().path.toStdString(),
                           {kadrum::demo::SlowAnswer(std::chrono::milliseconds(500))});
        if (cardGivenUp)
            board.Script().Set(board.Site().Catalogue().at(1).path.toStdString(), {kadrum::demo::StatusAnswer(500)},
                               kadrum::demo::BoardScript::WhenUsedUp::RepeatLast);
        HarvestRun run(board);
        const QString blocked = QDir(run.Folder()).filePath(QStringLiteral("blocked"));
        QFile blocker(blocked);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString out = QDir(run.Folder()).filePath(QStringLiteral("out"));
        run.options.outDir = out;
        ASSERT_TRUE(QDir().mkpath(out));
        std::optional<ScopedVariable> home;
        std::optional<ScopedVariable> temp;
        ASSERT_EQ(run.Run([&](kadrum::CliHarvest&, const QStringList& log) {
            if (home || log.filter(kCardLine).isEmpty()) return;
            home.emplace("HOME", blocked.toUtf8());
            temp.emplace("TMPDIR", QDir(blocked).filePath(QStringLiteral("tmp")).toUtf8());
            QDir(out).removeRecursively();
            QFile file(out);
            file.open(QIODevice::WriteOnly);
        }),
                  kadrum::kExitNotSaved);

        const QStringList log = run.LogLines();
        EXPECT_GE(log.filter(QStringLiteral("Ошибка: ERROR_")).size(), 2) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log.filter(QStringLiteral("Сохраняем данные в файл Excel")).isEmpty());
        EXPECT_EQ(log.filter(QStringLiteral("Пропускаем вакансию после 5 попыток")).size(), cardGivenUp ? 1 : 0);
        EXPECT_EQ(log.last(), QStringLiteral("Работа завершена"));
    }
}
