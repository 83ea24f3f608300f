// The window's files: what it keeps between launches, the output folder in view (its default, the
// choice of another, opening it), going on from an interrupted harvest, and the results file no
// program opens.
#include "files/partial_results.h"
#include "files/results_reader.h"
#include "files/vacancy_history.h"
#include "gui_test_support.h"
#include "interrupted_harvest.h"
#include "qt_printers.h"
#include "qt_translations.h"
#include "result_value.h"
#include "run/search_list.h"
#include "startup_checks.h"
#include "text/cp1251.h"
#include "window_command_line.h"
#include "window_output_folder.h"
#include "window_settings.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace kadrum {
namespace {

using test::DemoRun;

const QString kSite = QStringLiteral("https://board.example");
const QString kSample =
    kSite + QStringLiteral("/vakansii/direktor.html?payment_value=50000&catalogues%5B0%5D=478&geo%5Bt%5D%5B0%5D=73");

// A launch without --out-dir, on services that record into `recorded`.
std::unique_ptr<MainWindow> Launch(const WindowServices& services)
{
    RunOptions options;
    options.siteBaseAddress = kSite;
    return std::make_unique<MainWindow>(options, services);
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Set KADRUM_WINDOW_FOLDER_SCREENSHOT (the first launch) and KADRUM_WINDOW_CONTINUE_SCREENSHOT
// (the question before going on) to .png paths to keep pictures of the window.
QString ScreenshotPath(const char* variable) { return qEnvironmentVariable(variable); }

// The window with the question's box over its middle, as the desktop shows it.
QImage PictureWithQuestion(MainWindow& form, const QString& question)
{
    QMessageBox box(QMessageBox::Question, kWindowTitle, question, QMessageBox::Yes | QMessageBox::No, &form);
    box.setDefaultButton(QMessageBox::No);
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    QImage picture = form.grab().toImage();
    const QImage boxPicture = box.grab().toImage();
    QPainter painter(&picture);
    const QPoint corner((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2);
    painter.drawImage(corner, boxPicture);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(QRect(corner, boxPicture.size()).adjusted(-1, -1, 0, 0));
    return picture;
}

TEST(WindowFolder, DefaultIsBesideTheExecutableWhenItTakesFilesElseKadrumInTheDocuments)
{
    const struct {
        bool executableFolderWritable;
        QString expected;
    } cases[] = {
        {true, QStringLiteral("/opt/unpacked/kadrum")},
        {false, QStringLiteral("/home/user/Documents/Kadrum")},
    };
    for (const auto& c : cases) {
        WindowServices services;
        services.executableFolder = QStringLiteral("/opt/unpacked/kadrum");
        services.executableFolderWritable = c.executableFolderWritable;
        services.documentsFolder = QStringLiteral("/home/user/Documents");
        EXPECT_EQ(DefaultWindowOutputFolder(services), c.expected) << c.executableFolderWritable;
    }
}

// --out-dir names the folder for this launch; without it the window decides (left empty).
TEST(WindowFolder, OnlyOutDirSetsTheFolderFromTheCommandLine)
{
    CommandLine line;
    EXPECT_TRUE(WindowRunOptions(line, QDir::currentPath()).outputFolder.isEmpty());
    line.outDir = QStringLiteral("results");
    EXPECT_EQ(WindowRunOptions(line, QDir::currentPath()).outputFolder, QDir::current().absoluteFilePath("results"));
}

class WindowMemory : public ::testing::Test {
protected:
    WindowMemory()
    {
        services_ = test::RecordingServices(recorded_, executable_.path());
        services_.documentsFolder = documents_.path();
    }

    QTemporaryDir executable_;
    QTemporaryDir documents_;
    QTemporaryDir chosen_;
    test::RecordedServices recorded_;
    WindowServices services_;
};

// The first launch shows the sample search and the default folder; the address, the folder chosen,
// "Только новые вакансии" and the geometry come back at the next launch, and nothing else is stored.
TEST_F(WindowMemory, AddressFolderAndGeometryComeBackAtTheNextLaunch)
{
    const QRect placed(40, 50, 700, 460);
    {
        const auto first = Launch(services_);
        const test::Controls controls(*first);
        EXPECT_EQ(controls.addressEdit->toPlainText(), kSample) << "the first launch shows the sample";
        EXPECT_EQ(first->OutputFolder(), QDir(executable_.path()).absolutePath());
        EXPECT_EQ(controls.folderPath->Path(), Native(first->OutputFolder()));
        EXPECT_FALSE(controls.onlyNewBox->isChecked()) << "every card is loaded until the user asks otherwise";
        controls.onlyNewBox->click();

        controls.addressEdit->setPlainText(kSite + QStringLiteral("/vakansii/buhgalter.html"));
        recorded_.folderToChoose = chosen_.path();
        QTest::mouseClick(controls.chooseFolderButton, Qt::LeftButton);
        EXPECT_EQ(first->OutputFolder(), chosen_.path());
        EXPECT_EQ(controls.folderPath->Path(), Native(chosen_.path()));
        EXPECT_EQ(controls.folderPath->toolTip(), Native(chosen_.path()));
        first->show();
        first->setGeometry(placed);
        QCoreApplication::processEvents();
        ASSERT_EQ(first->geometry(), placed);
        ASSERT_TRUE(first->close());
    }

    const auto second = Launch(services_);
    const test::Controls controls(*second);
    EXPECT_EQ(controls.addressEdit->toPlainText(), kSite + QStringLiteral("/vakansii/buhgalter.html"));
    EXPECT_EQ(second->OutputFolder(), chosen_.path());
    EXPECT_TRUE(controls.onlyNewBox->isChecked());
    EXPECT_EQ(controls.folderPath->Path(), Native(chosen_.path()));
    second->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second->geometry(), placed);

    EXPECT_EQ(QSettings().allKeys().size(), 4) << QSettings().allKeys().join(u' ').toStdString();
}

// A cancelled dialog keeps the folder; a folder given for this launch is used and not kept, and
// an address shown for this launch (the demo board's) is not kept either.
TEST_F(WindowMemory, WhatIsGivenForOneLaunchIsNotKept)
{
    {
        RunOptions options;
        options.siteBaseAddress = kSite;
        options.outputFolder = chosen_.path();
        MainWindow window(options, services_);
        EXPECT_EQ(window.OutputFolder(), chosen_.path());
        recorded_.folderToChoose.clear();
        QTest::mouseClick(test::Controls(window).chooseFolderButton, Qt::LeftButton);
        EXPECT_EQ(window.OutputFolder(), chosen_.path()) << "cancelled";
        window.SetAddressForThisLaunch(QStringLiteral("https://127.0.0.1:4443/vakansii/direktor.html"));
        ASSERT_TRUE(window.close());
    }
    const auto next = Launch(services_);
    EXPECT_EQ(next->OutputFolder(), QDir(executable_.path()).absolutePath());
    EXPECT_EQ(test::Controls(*next).addressEdit->toPlainText(), kSample);
}

// A geometry kept from a screen that is gone, or smaller than the window may be, is not taken as
// it is: the window comes up on the screen at no less than its minimum size.
TEST_F(WindowMemory, AGeometryOffTheScreenOrTooSmallIsBroughtBack)
{
    const struct {
        const char* what;
        QRect saved;
    } cases[] = {
        {"far off to the right and below", {5000, 4000, 700, 460}},
        {"far off to the left and above", {-3000, -2000, 700, 460}},
        {"smaller than the minimum", {10, 10, 120, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget elsewhere;
        elsewhere.setGeometry(c.saved);
        RememberGeometry(elsewhere.saveGeometry());

        const auto window = Launch(services_);
        window->show();
        QCoreApplication::processEvents();
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.intersects(window->frameGeometry())) << ::testing::PrintToString(window->frameGeometry());
        EXPECT_GE(window->width(), window->minimumWidth());
        EXPECT_GE(window->height(), window->minimumHeight());
    }
}

// With no folder chosen and an executable folder that takes no files, the documents' "Kadrum" is
// shown, made when it is opened, and handed to the file manager.
TEST_F(WindowMemory, OpenHandsTheFolderToTheFileManagerMakingItFirst)
{
    services_.executableFolderWritable = false;
    services_.documentsFolder = QDir(documents_.path()).absoluteFilePath(QStringLiteral("Documents"));
    const auto window = Launch(services_);
    const QString kadrum = QDir(services_.documentsFolder).absoluteFilePath(QStringLiteral("Kadrum"));
    EXPECT_EQ(window->OutputFolder(), kadrum);
    EXPECT_FALSE(QFileInfo::exists(kadrum)) << "made when needed, not at start";

    if (const QString screenshot = ScreenshotPath("KADRUM_WINDOW_FOLDER_SCREENSHOT"); !screenshot.isEmpty()) {
        window->show();
        ASSERT_TRUE(test::WaitForLogLine(*window, kGreeting));
        EXPECT_TRUE(window->grab().save(screenshot)) << screenshot.toStdString();
    }

    QTest::mouseClick(test::Controls(*window).openFolderButton, Qt::LeftButton);
    EXPECT_EQ(recorded_.openedFolders, QStringList{kadrum});
    EXPECT_TRUE(QFileInfo(kadrum).isDir());
    EXPECT_FALSE(window->LogText().contains(QStringLiteral("Не удалось открыть папку")));

    recorded_.foldersOpen = false;  // no file manager answers
    QTest::mouseClick(test::Controls(*window).openFolderButton, Qt::LeftButton);
    EXPECT_TRUE(window->LogText().contains(QStringLiteral("Не удалось открыть папку: ")
                                           + QDir::toNativeSeparators(kadrum) + QStringLiteral(" — откройте её вручную")))
        << window->LogText().toStdString();
}

// A long path is elided in the middle, so that its start and its last folder both show; the
// tooltip has it whole.
TEST_F(WindowMemory, ALongFolderIsElidedInTheMiddle)
{
    const QString deep = chosen_.path() + QStringLiteral("/") + QStringLiteral("очень-длинное-имя-папки/").repeated(8)
                         + QStringLiteral("итоги");
    recorded_.folderToChoose = deep;
    const auto window = Launch(services_);
    window->show();
    QTest::mouseClick(test::Controls(*window).chooseFolderButton, Qt::LeftButton);
    const ElidedPathLabel* path = test::Controls(*window).folderPath;
    EXPECT_EQ(path->toolTip(), Native(deep));
    EXPECT_NE(path->text(), Native(deep));
    EXPECT_TRUE(path->text().contains(QChar(0x2026))) << path->text().toStdString();
    EXPECT_TRUE(path->text().endsWith(QStringLiteral("итоги"))) << path->text().toStdString();
    EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->contentsRect().width());
}

// A whole run from the window: its files land in the folder chosen, the log names them whole,
// and nothing secret is kept in the settings afterwards.
TEST(WindowRunFiles, FilesLandInTheFolderChosenAndTheLogNamesThemWhole)
{
    QTemporaryDir chosen;
    DemoRun run;
    run.Show();
    run.Recorded().folderToChoose = chosen.path();
    QTest::mouseClick(test::Controls(run.Form()).chooseFolderButton, Qt::LeftButton);
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run.WaitUntilIdle());

    EXPECT_TRUE(run.ResultsFiles().isEmpty()) << "nothing in the folder given at start";
    const QStringList results = QDir(chosen.path()).entryList({QStringLiteral("results-*.csv")}, QDir::Files);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(QDir(chosen.path()).entryList({QStringLiteral("log-*.txt")}, QDir::Files).size(), 1);
    const QString csv = QDir(chosen.path()).absoluteFilePath(results[0]);
    for (const QString& file : {csv, csv.chopped(4) + QStringLiteral(".xlsx")}) {
        EXPECT_EQ(test::CountLogLines(run.Form(), QStringLiteral("Сохраняем данные в файл Excel: ") + Native(file)), 1)
            << file.toStdString();
    }

    ASSERT_TRUE(run.Form().close());
    QFile stored(QSettings().fileName());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << stored.fileName().toStdString();
    const QByteArray bytes = stored.readAll();
    for (const char* secret : {"demo@example.org", "password", "login"}) EXPECT_FALSE(bytes.contains(secret)) << secret;
    QStringList keys = QSettings().allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("files/outputFolder"), QStringLiteral("search/address"),
                                 QStringLiteral("window/geometry")}));
}

// The workbook the opener takes is not named again; one no program takes is named whole, for the
// user to open it.
TEST(WindowRunFiles, AResultsFileNoProgramOpensIsNamedInTheLog)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        DemoRun run;
        run.Recorded().filesOpen = opens;
        run.Show();
        QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
        ASSERT_TRUE(run.WaitUntilIdle());
        ASSERT_EQ(run.Recorded().openedFiles.size(), 1);
        const QString line = QStringLiteral("Не удалось открыть файл с результатами: %1 — откройте его вручную")
                                 .arg(Native(run.Recorded().openedFiles[0]));
        EXPECT_EQ(test::CountLogLines(run.Form(), line), opens ? 0 : 1) << run.Form().LogText().toStdString();
        ASSERT_EQ(run.LogFiles().size(), 1);
        QFile log(QDir(run.OutputFolder()).filePath(run.LogFiles()[0]));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(DecodeCp1251(log.readAll()).contains(line), !opens) << "the log file has it too";
    }
}

// Requests for each card of the board, by its path.
std::map<QString, int> CardRequests(DemoRun& run)
{
    std::map<QString, int> counts;
    for (const pages::DemoVacancy& vacancy : run.Board().Site().Catalogue()) counts[vacancy.path] = 0;
    for (const demo::BoardRequest& request : run.Board().Requests()) {
        const auto card = counts.find(QString::fromStdString(request.path));
        if (card != counts.end()) ++card->second;
    }
    return counts;
}

// With "Только новые вакансии" ticked, a second run of the same search asks for none of the cards
// the first one collected, says how many it knows, and writes no row; unticked, it loads them all.
TEST(WindowRunFiles, OnlyNewLeavesTheCardsOfTheHistoryOut)
{
    DemoRun run;
    run.Show();
    const test::Controls controls(run.Form());
    const auto runOnce = [&](bool onlyNew) {
        controls.onlyNewBox->setChecked(onlyNew);
        for (const QString& results : run.ResultsFiles()) QFile::remove(QDir(run.OutputFolder()).filePath(results));
        run.Board().ClearRequests();
        QTest::mouseClick(controls.startButton, Qt::LeftButton);
        EXPECT_TRUE(run.WaitUntilIdle());
        int cardRequests = 0;
        for (const auto& [path, count] : CardRequests(run)) cardRequests += count;
        return cardRequests;
    };
    const int cards = int(run.Board().Site().Catalogue().size());
    EXPECT_EQ(runOnce(true), cards) << "an empty history knows no card";
    EXPECT_TRUE(QFileInfo::exists(QDir(run.OutputFolder()).filePath(QStringLiteral("kadrum-history.sqlite"))));
    EXPECT_EQ(runOnce(true), 0) << run.Form().LogText().toStdString();
    EXPECT_EQ(test::CountLogLines(run.Form(), QStringLiteral("Уже известных вакансий: %1").arg(cards)), 1);
    EXPECT_EQ(runOnce(false), cards);
}

// Interrupted harvests in the output folder: the newest partial file of the board's search (cards 0
// and 1, from 15.12.2026 10:00), an older one the history does not know (card 5), and a newer one of
// another search (cards 2 and 3), which is never offered for this one.
class WindowContinue : public ::testing::Test {
protected:
    WindowContinue()
    {
        newest_ = WritePartial(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 30)), {0, 1});
        older_ = WritePartial(QDateTime(QDate(2026, 12, 14), QTime(9, 30)), {5});
        ofAnotherSearch_ = WritePartial(QDateTime(QDate(2026, 12, 16), QTime(8, 0)), {2, 3});
        const QString base = QString::fromStdString(run_.Board().BaseUrl());
        search_ = MakeSearchList({QString::fromStdString(run_.Board().SearchUrl())}, base).searches.first();
        RecordRunThatMade(newest_, {search_});
        RecordRunThatMade(ofAnotherSearch_, {base + QStringLiteral("/vakansii/voditel.html")});
    }

    void RecordRunThatMade(const QString& partialFile, const QStringList& searches)
    {
        const auto history =
            test::ValueOf(VacancyHistory::Open(QDir(run_.OutputFolder()).filePath(kHistoryFileName.toString())));
        ASSERT_TRUE(history);
        const qint64 run = test::ValueOf(history->StartRun({QDateTime::currentDateTime(), searches, false}));
        ASSERT_TRUE(history->SetPartialFile(run, partialFile));
    }

    QString CardUrl(int index)
    {
        return QString::fromStdString(run_.Board().BaseUrl()) + run_.Board().Site().Catalogue().at(index).path;
    }

    QString WritePartial(const QDateTime& started, const QList<int>& cards)
    {
        PartialResultsFile partial(run_.OutputFolder(), started);
        for (const int card : cards) {
            VacancyRow row;
            row.cardUrl = CardUrl(card);
            row.vacName = QStringLiteral("Собрано раньше");
            EXPECT_TRUE(partial.Append(row));
        }
        return QDir(run_.OutputFolder()).absoluteFilePath(partial.FileName());
    }

    QList<VacancyRow> ResultRows() const
    {
        const QStringList results = run_.ResultsFiles();
        if (results.size() != 1) return {};
        return test::ValueOf(ReadResultsFile(QDir(run_.OutputFolder()).absoluteFilePath(results[0])));
    }

    DemoRun run_;
    QString newest_;
    QString older_;
    QString ofAnotherSearch_;
    QString search_;
};

// START asks about the newest file of the search, answered yes or no (a fixture each: a whole run
// of the search ends the offer of its files).
class WindowContinueAnswered : public WindowContinue, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowContinueAnswered, StartAsksAboutTheNewestOfTheSearchAndGoesOnFromItOrAfresh)
{
    const bool yes = GetParam();
    const QString question =
        QStringLiteral("Продолжить прерванный сбор поиска %1 (вакансий: 2, от 15.12.2026 10:00)?").arg(search_);
    run_.Recorded().continueAnswer = yes;
    const QString screenshot = ScreenshotPath("KADRUM_WINDOW_CONTINUE_SCREENSHOT");
    if (!screenshot.isEmpty() && !yes) {
        LoadQtRussianTexts(*QCoreApplication::instance(), QCoreApplication::applicationDirPath());  // as the program does
        run_.Recorded().whileAsked = [this, screenshot](const QString& asked) {
            EXPECT_TRUE(PictureWithQuestion(run_.Form(), asked).save(screenshot)) << screenshot.toStdString();
        };
    }
    run_.Show();

    QTest::mouseClick(test::Controls(run_.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    run_.Recorded().whileAsked = {};

    EXPECT_EQ(run_.Recorded().continueQuestions, QStringList{question});
    const std::map<QString, int> requests = CardRequests(run_);
    for (int card = 0; card < 6; ++card) {
        const bool resumed = card == 0 || card == 1;
        EXPECT_EQ(requests.at(run_.Board().Site().Catalogue().at(card).path), resumed && yes ? 0 : 1) << card;
    }
    const QList<VacancyRow> rows = ResultRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].vacName == QStringLiteral("Собрано раньше"), yes) << "the resumed rows come first";
    // Saved whole, the harvest gone on from is removed; the others stay.
    EXPECT_EQ(QFileInfo::exists(newest_), !yes);
    EXPECT_TRUE(QFileInfo::exists(older_));
    EXPECT_TRUE(QFileInfo::exists(ofAnotherSearch_));
    EXPECT_EQ(test::CountLogLines(run_.Form(), QStringLiteral("Продолжаем сбор из файла %1 (вакансий: 2)")
                                                   .arg(QDir::toNativeSeparators(newest_))),
              yes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, WindowContinueAnswered, ::testing::Bool());

// After a run of the search that collected everything, its older partial files are not offered any
// more (and stay on the disk); one the history does not know still is, saying so.
TEST_F(WindowContinue, AWholeRunOfTheSearchEndsTheOfferOfItsOlderFiles)
{
    run_.Recorded().continueAnswer = false;
    run_.Show();
    QTest::mouseClick(test::Controls(run_.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    ASSERT_EQ(run_.Recorded().continueQuestions.size(), 1);

    run_.Recorded().continueQuestions.clear();
    QTest::mouseClick(test::Controls(run_.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    EXPECT_EQ(run_.Recorded().continueQuestions,
              QStringList{QStringLiteral("Продолжить прерванный сбор (вакансий: 1, от 14.12.2026 09:30)? По каким "
                                         "поискам он сделан, неизвестно: файла %1 нет в истории сборов.")
                              .arg(QFileInfo(older_).fileName())});
    EXPECT_TRUE(QFileInfo::exists(newest_));
}

// No interrupted harvest, or one from --resume already: START asks nothing.
TEST_F(WindowContinue, NothingIsAskedWithoutAFileOrWithResumeGiven)
{
    QFile::remove(newest_);
    QFile::remove(older_);
    run_.Show();
    QTest::mouseClick(test::Controls(run_.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    EXPECT_TRUE(run_.Recorded().continueQuestions.isEmpty());
    EXPECT_EQ(ResultRows().size(), 6);
}

// Without a history every file is one whose searches are unknown.
TEST(InterruptedHarvest, TheNewestFileThatReadsIsTaken)
{
    const auto find = [](const QString& folder) {
        return FindInterruptedHarvest(folder, QDir(folder).filePath(QStringLiteral("no-history.sqlite")),
                                      {QStringLiteral("https://board.example/vakansii/a.html")});
    };
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    EXPECT_FALSE(find(folder.path())) << "no file";

    PartialResultsFile older(folder.path(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    VacancyRow row;
    row.cardUrl = QStringLiteral("https://board.example/vakansii/1.html");
    ASSERT_TRUE(older.Append(row));
    // Newer, but not ours or empty: passed over.
    write(QStringLiteral("partial-results-20260301000000.csv"), "not a results file");
    write(QStringLiteral("partial-results-20260302000000.csv"), QByteArray());
    write(QStringLiteral("results-20270101000000.csv"), "");

    const std::optional<LeftoverPartialFile> found = find(folder.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(QFileInfo(found->path).fileName(), QStringLiteral("partial-results-20260102030405.csv"));
    EXPECT_EQ(found->rows.size(), 1);
    EXPECT_EQ(ContinueQuestion(*found), QStringLiteral("Продолжить прерванный сбор (вакансий: 1, от 02.01.2026 "
                                                       "03:04)? По каким поискам он сделан, неизвестно: файла "
                                                       "partial-results-20260102030405.csv нет в истории сборов."));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("no-history.sqlite"))));
}

// A --resume file the window cannot use is shown in a box, with what kadrum-cli would print.
TEST(WindowCommandLine, AResumeFileThatIsNotOursIsShownInABox)
{
    QTemporaryDir folder;
    const QString notOurs = QDir(folder.path()).filePath(QStringLiteral("partial-results-20260102030405.csv"));
    QFile file(notOurs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just text\r\n");
    file.close();

    for (const QString& resume : {notOurs, QDir(folder.path()).filePath(QStringLiteral("missing.csv"))}) {
        SCOPED_TRACE(resume.toStdString());
        test::RecordedServices recorded;
        CommandLine line;
        line.resumeFile = resume;
        RunOptions run = WindowRunOptions(line, folder.path());
        const std::optional<CommandLineParse> refusal =
            ReadWindowCommandLineFiles(line, run, test::RecordingServices(recorded));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->exitCode, 2);
        EXPECT_TRUE(refusal->message.startsWith(QStringLiteral("--resume: "))) << refusal->message.toStdString();
        EXPECT_EQ(recorded.warnings, QStringList{refusal->message});
    }
}

}  // namespace
}  // namespace kadrum
