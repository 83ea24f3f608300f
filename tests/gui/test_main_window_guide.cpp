// F1 and «Справка» open the user's guide from where the program ships it; without it, the log says
// where it should be.
#include "gui_test_support.h"
#include "qt_printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// Each test launches a window that is told which folder its program lives in, asks for the guide,
// then checks the paths noted in recorded_ or the lines in the log. The folders lie under a
// temporary directory made anew for each test, so a guide exists only where a test has put one.
class Guide : public ::testing::Test {
protected:
    std::unique_ptr<MainWindow> Launch(const QString& programFolder)
    {
        RunOptions options;
        // Output goes under the temporary directory too, and is removed with it.
        options.outputFolder = QDir(program_.path()).filePath(QStringLiteral("out"));
        return std::make_unique<MainWindow>(options, test::RecordingServices(recorded_, programFolder));
    }

    QTemporaryDir program_;
    test::RecordedServices recorded_;
};

TEST_F(Guide, F1AndTheLinkOpenTheGuideBesideTheProgramOrWhereThePackagePutsIt)
{
    // For the package, the guide is found from usr/bin one level up, in usr/share/doc/kadrum.
    const struct {
        const char* name;
        QString programFolder;
        QString guide;
    } cases[] = {
        {"zip", program_.path(), QDir(program_.path()).filePath(QStringLiteral("docs/guide-ru.md"))},
        {"package", QDir(program_.path()).filePath(QStringLiteral("usr/bin")),
         QDir(program_.path()).filePath(QStringLiteral("usr/share/doc/kadrum/guide-ru.md"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(c.programFolder);
        QDir().mkpath(QFileInfo(c.guide).path());
        // Opening for writing creates an empty file, but only in a folder that exists, hence
        // mkpath first.
        QFile(c.guide).open(QIODevice::WriteOnly);
        // Both cases share the record: uncleared, the second would see four paths, not two.
        recorded_.openedFiles.clear();
        const auto form = Launch(c.programFolder);
        form->show();
        form->activateWindow();
        // Until the window is active, focusWidget() may be null and F1 would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        emit form->findChild<QLabel*>(QStringLiteral("guideLink"))->linkActivated(QStringLiteral("guide"));
        // One path from F1, one from the link.
        EXPECT_EQ(recorded_.openedFiles, QStringList({c.guide, c.guide}));
        QFile::remove(c.guide);
    }
}

TEST_F(Guide, AMissingGuideIsSaidInTheLog)
{
    const auto form = Launch(program_.path());
    emit form->findChild<QLabel*>(QStringLiteral("guideLink"))->linkActivated(QStringLiteral("guide"));
    EXPECT_TRUE(recorded_.openedFiles.isEmpty());
    EXPECT_EQ(test::CountLogLines(*form, QStringLiteral("Справка не найдена: файл guide-ru.md должен лежать в папке "
                                                        "docs рядом с программой")),
              1);
}

}  // namespace
}  // namespace kadrum
