// The main of every gui test executable: a QApplication, then the tests.
#include "system/program_exit.h"
#include "window_settings.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts as the first launch: the window's settings live in a temporary folder, emptied
// before each test.
class FirstLaunchForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { QSettings().clear(); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Headless unless told otherwise, also when CTest lists the tests at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        kadrum::NameTheApplication();
        // An INI file on every platform, the Windows registry too, so that no test touches the user's settings.
        const QTemporaryDir settingsFolder;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           settingsFolder.filePath(QStringLiteral("system")));
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FirstLaunchForEachTest);
        result = RUN_ALL_TESTS();
    }
    kadrum::ExitProgram(result);
}
