// The tests made on the window's first showing: where the executable sits, and what the user sees.
#include "gui_test_support.h"
#include "qt_printers.h"
#include "startup_checks.h"
#include "system/desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

TEST(StartupFolder, IsJudgedByItsPath)
{
    const struct {
        const char* folder;
        StartupProblem expected;
    } cases[] = {
        {"/opt/kadrum", StartupProblem::None},
        {"/home/user/Загрузки/kadrum/", StartupProblem::None},
        {"", StartupProblem::None},
        // An archiver's unpacking folder; the archive test comes first, so Temp does not matter.
        {"C:\\Users\\u\\AppData\\Local\\Temp\\Rar$EXa1234.5678\\kadrum", StartupProblem::InsideArchive},
        {"/home/user/Rar$/kadrum", StartupProblem::InsideArchive},
        // "Rar$" counts only in exactly that letter case.
        {"/home/user/rar$exa12/kadrum", StartupProblem::None},
        {"/home/user/RAR$EXa12/kadrum", StartupProblem::None},
        // A folder named Temp, in any letter case, with either separator, anywhere in the path.
        {"C:\\Users\\u\\AppData\\Local\\TEMP\\7zO1234\\", StartupProblem::TemporaryFolder},
        {"/home/user/Temp/kadrum", StartupProblem::TemporaryFolder},
        {"/home/user/temp", StartupProblem::TemporaryFolder},
        {"C:/Users\\u/tEmP\\kadrum", StartupProblem::TemporaryFolder},
        // Only a whole folder name counts.
        {"/home/user/Temporary/kadrum", StartupProblem::None},
        {"/home/user/my-temp/kadrum", StartupProblem::None},
        {"/tmp/kadrum", StartupProblem::None},
    };
    // None of these folders holds the TLS library, which the last test wants where it ships with the program.
    const bool libraryShips = !TlsLibraryFileName().isEmpty();
    for (const auto& c : cases) {
        const StartupProblem expected =
            c.expected == StartupProblem::None && libraryShips ? StartupProblem::MissingFiles : c.expected;
        EXPECT_EQ(CheckStartupFolder(QString::fromUtf8(c.folder)), expected) << c.folder;
    }
}

// The last test: the TLS library beside the program where it ships there (Windows); elsewhere it is
// a system library and nothing is looked for.
TEST(StartupFolder, WantsTheTlsLibraryBesideTheProgramWhereItShipsThere)
{
    // In the working folder: a temporary folder's path may contain "Temp" (Windows), the second test.
    QTemporaryDir folder(QDir::current().absoluteFilePath(QStringLiteral("program-XXXXXX")));
    ASSERT_TRUE(folder.isValid());
    const QString library = TlsLibraryFileName();
    if (library.isEmpty()) {
        EXPECT_EQ(CheckStartupFolder(folder.path()), StartupProblem::None);
        return;
    }
    EXPECT_EQ(CheckStartupFolder(folder.path()), StartupProblem::MissingFiles);
    ASSERT_TRUE(QFile(folder.filePath(library)).open(QIODevice::WriteOnly));
    EXPECT_EQ(CheckStartupFolder(folder.path()), StartupProblem::None);
    EXPECT_EQ(CheckStartupFolder(folder.path() + u'/'), StartupProblem::None);
}

TEST(StartupWarning, TextsAreLinesJoinedByCrLfEndingWithTheCommonLine)
{
    const QString lastLine = QStringLiteral(
        "Для корректной работы программы извлеките файлы программы из архива в отдельную папку. Это можно "
        "сделать, кликнув правой кнопкой мыши на архиве и выбрав пункт меню \"Извлечь все\"");
    const struct {
        StartupProblem problem;
        QStringList lines;
    } cases[] = {
        {StartupProblem::InsideArchive, {QStringLiteral("Вы запустили программу изнутри архива!"), lastLine}},
        {StartupProblem::TemporaryFolder,
         {QStringLiteral("Программа запущена из временной папки!"),
          QStringLiteral("Скорее всего, Вы запустили программу изнутри архива."), lastLine}},
        {StartupProblem::MissingFiles,
         {QStringLiteral("Программа не обнаружила необходимые для работы файлы!"),
          QStringLiteral("Вероятно, Вы запустили программу изнутри архива!"), lastLine}},
    };
    for (const auto& c : cases) EXPECT_EQ(StartupWarningText(c.problem), c.lines.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(StartupWarningText(StartupProblem::None).isEmpty());
    EXPECT_EQ(kStartupWarningCaption, QStringLiteral("Внимание!"));
}

// The real warning: a box captioned "Внимание!" with the text, one OK button and no icon, which
// returns once closed; ending the program leaves the event loop.
TEST(DesktopServices, WarnWithAPlainBoxAndEndTheEventLoop)
{
    const WindowServices services = DesktopWindowServices();
    EXPECT_EQ(services.executableFolder, QCoreApplication::applicationDirPath());

    const QString text = StartupWarningText(StartupProblem::TemporaryFolder);
    QString caption;
    QString shownText;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QAbstractButton*> buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        shownText = box->text();
        icon = box->icon();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
    });
    services.showStartupWarning(text);
    EXPECT_EQ(caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons.size(), 1);

    QTimer::singleShot(0, services.endProgram);
    EXPECT_NE(QApplication::exec(), 0);
}

// The first showing of the window: a failed test shows its warning and ends the program without a
// log line; otherwise the greeting is the only line, without date-time text.
TEST(FirstShowing, WarnsAndEndsOrGreets)
{
    const struct {
        const char* folder;
        StartupProblem problem;
    } cases[] = {
        {"", StartupProblem::None},  // the unpacked program's folder
        {"/home/user/Rar$EXa1.2/kadrum", StartupProblem::InsideArchive},
        {"/home/user/TEMP/kadrum", StartupProblem::TemporaryFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        test::RecordedServices recorded;
        const QString folder = *c.folder ? QString::fromUtf8(c.folder) : test::UnpackedProgramFolder();
        MainWindow form(RunOptions{}, test::RecordingServices(recorded, folder));
        form.show();
        QCoreApplication::processEvents();
        if (c.problem == StartupProblem::None) {
            EXPECT_TRUE(recorded.warnings.isEmpty());
            EXPECT_EQ(recorded.endProgramCalls, 0);
            EXPECT_EQ(form.LogText(), kGreeting);
        } else {
            EXPECT_EQ(recorded.warnings, QStringList{StartupWarningText(c.problem)});
            EXPECT_EQ(recorded.endProgramCalls, 1);
            EXPECT_TRUE(form.LogText().isEmpty());
        }
    }
}

TEST(FirstShowing, RunsOnTheFirstShowingOnly)
{
    test::RecordedServices recorded;
    MainWindow form(RunOptions{}, test::RecordingServices(recorded));
    EXPECT_TRUE(form.LogText().isEmpty()) << "nothing before the window is shown";
    for (int i = 0; i < 2; ++i) {
        form.show();
        QCoreApplication::processEvents();
        form.hide();
    }
    EXPECT_EQ(form.LogText(), kGreeting);
}

}  // namespace
}  // namespace kadrum
