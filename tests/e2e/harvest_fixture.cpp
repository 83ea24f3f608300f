/*
 * Drives a complete harvest in the test's own process and hands back what it printed and wrote.
 * The constructor points the options at the board and writes an account file; a test may change
 * either before Run, which turns them into run options and pumps Qt events until the harvest
 * reports its end or the limit passes. Output gathers in two memory buffers that LogLines and
 * ProgressStates parse during or after a run. The free functions at the end build the expected
 * side of a comparison from the board's catalogue and request record.
 */
#include "harvest_fixture.h"

#include "board/vacancy_row.h"
#include "files/log_line.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

HarvestRun::HarvestRun(kadrum::demo::DemoBoard& board)
{
    options.site = QString::fromStdString(board.BaseUrl());
    options.caFile = QString::fromStdString(board.CaFile());
    options.urls = QStringList{QString::fromStdString(board.SearchUrl())};
    options.retryPauseSeconds = 0;
    options.outDir = dir_.path();
    WriteAccount("login=demo@example.org\r\npassword=demo\r\n");
}

void HarvestRun::WriteAccount(const QByteArray& bytes)
{
    QFile file(AccountPath());
    // Truncation matters when a test replaces the account: a shorter text would otherwise keep the
    // tail of the old one.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void HarvestRun::RemoveAccount() { QFile::remove(AccountPath()); }

QString HarvestRun::AccountPath() const { return QDir(dir_.path()).filePath(QStringLiteral("account.txt")); }

int HarvestRun::Run(const std::function<void(kadrum::CliHarvest&, const QStringList&)>& whileRunning, int limitMs)
{
    // The current folder belongs to the whole process, so both ways out of this method put it
    // back.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir_.path());  // account.txt is read from the current folder
    // As kadrum-cli does: the run options, then the files the command line names and the history.
    kadrum::RunOptions run = kadrum::MakeRunOptions(options, dir_.path());
    auto refusal = kadrum::ReadCommandLineFiles(kadrum::Program::Console, options, run);
    // The history is checked only once the files have been read without refusal. A refusal returns
    // before the buffers are reopened, so they still hold an earlier run's text.
    if (!refusal) refusal = kadrum::CheckHistoryFile(kadrum::Program::Console, run);
    if (refusal) {
        ADD_FAILURE() << refusal->message.toStdString();
        QDir::setCurrent(previous);
        return refusal->exitCode;
    }
    // Reopening with truncation gives each run an empty log, even on the same fixture.
    out_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    progress_.open(QIODevice::WriteOnly | QIODevice::Truncate);

    run.http.readTimeoutSeconds = readTimeoutSeconds;
    if (maxAnswerBytes) run.http.maxAnswerBytes = *maxAnswerBytes;
    run.localClock = &ClockTime;
    kadrum::CliHarvest harvest(options, run, out_, progressDisplay ? &progress_ : nullptr);
    bool finished = false;
    int exitCode = -1;
    // Connected before Start, so an end reported during Start itself is still seen.
    QObject::connect(&harvest, &kadrum::CliHarvest::Finished, [&](int code) {
        finished = true;
        exitCode = code;
    });
    harvest.Start();

    QElapsedTimer clock;
    clock.start();
    // The harvest reports through this thread's event loop, so the wait has to pump events instead
    // of blocking. The callback gets a freshly parsed log on each pass and is skipped once the end
    // is reported.
    while (!finished && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (whileRunning && !finished) whileRunning(harvest, LogLines());
        QThread::msleep(1);
    }
    // Let the finished worker dispose of itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    out_.close();
    progress_.close();
    QDir::setCurrent(previous);
    // -1 means the time limit passed without an end being reported.
    return finished ? exitCode : -1;
}

QDateTime HarvestRun::ClockTime() { return QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)); }

QString HarvestRun::ResultsFileName()
{
    return QStringLiteral("results-%1.csv").arg(ClockTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}

QString HarvestRun::PartialFileName() { return QStringLiteral("partial-") + ResultsFileName(); }

QStringList HarvestRun::LogLines() const
{
    // Formatting an empty message yields just the prefix to cut. Lines without it are kept whole.
    const QString stamp = kadrum::FormatLogLine(ClockTime(), {});
    QStringList lines;
    for (const QString& line : QString::fromUtf8(out_.data()).split(u'\n'))
        lines.append(line.startsWith(stamp) ? line.mid(stamp.size()) : line);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList HarvestRun::ProgressStates() const
{
    // Each drawing starts by returning to the line's start and erasing it.
    QStringList states = QString::fromUtf8(progress_.data()).split(QStringLiteral("\r\x1b[2K"));
    // Splitting gives at least one part even for an empty buffer, so a run without a display
    // yields an empty list.
    states.removeFirst();  // what came before the first drawing: nothing
    return states;
}

QStringList HarvestRun::Files(const QString& pattern) const
{
    return QDir(dir_.path()).entryList({pattern}, QDir::Files, QDir::Name);
}

QByteArray HarvestRun::ReadFile(const QString& name) const
{
    QFile file(QDir(dir_.path()).filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QList<QStringList> ExpectedRows(const kadrum::demo::DemoBoard& board,
                                const QList<kadrum::pages::DemoVacancy>& vacancies)
{
    QList<QStringList> rows;
    for (const kadrum::pages::DemoVacancy& v : vacancies)
        rows.append(kadrum::pages::ExpectedRowValues(v, QString::fromStdString(board.BaseUrl()) + v.path, true));
    return rows;
}

std::map<std::string, int> CardRequests(kadrum::demo::DemoBoard& board)
{
    std::map<std::string, int> counts;
    // Starting at zero keeps a card that was never requested in the map, so a comparison shows it
    // as 0. Targets outside the catalogue, such as search pages, are not counted.
    for (const kadrum::pages::DemoVacancy& v : board.Site().Catalogue()) counts[v.path.toStdString()] = 0;
    for (const kadrum::demo::BoardRequest& r : board.Requests()) {
        if (counts.contains(r.target)) ++counts[r.target];
    }
    return counts;
}

QByteArray ExpectedResultsFile(const QList<QStringList>& rows)
{
    QList<QStringList> lines = {kadrum::ResultsHeader()};
    lines += rows;
    QString text;
    for (const QStringList& fields : lines) {
        QStringList quoted;
        // Each field is quoted and its inner quotes doubled: a"b becomes "a""b". The loop copies
        // the field because replace changes it in place.
        for (QString field : fields) quoted.append(u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"');
        text += quoted.join(u';') + QStringLiteral("\r\n");
    }
    return kadrum::EncodeCp1251(text);
}
