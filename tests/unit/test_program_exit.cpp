// How the programs end: with their exit code, and nothing they wrote left behind in a buffer.
#include "system/program_exit.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace kadrum {
namespace {

const char kFolderVariable[] = "KADRUM_PROGRAM_EXIT_TEST_FOLDER";

// The child writes into a file stream's buffer and ends the program: the parent must see the exit
// code and the whole text.
TEST(ProgramExitDeathTest, EndsWithTheCodeAndFlushesOpenStreams)
{
    // On Windows the child is this test program started again: the folder is named to it in the
    // environment rather than made again.
    std::optional<QTemporaryDir> ownFolder;
    QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) {
        ownFolder.emplace();
        ASSERT_TRUE(ownFolder->isValid());
        folder = ownFolder->path();
        qputenv(kFolderVariable, folder.toLocal8Bit());
    }
    const auto forgetFolder = qScopeGuard([&] {
        if (ownFolder) qunsetenv(kFolderVariable);
    });
    for (const int code : {0, 3, 255}) {
        SCOPED_TRACE(code);
        const QString path = QDir(folder).filePath(QStringLiteral("saved-%1.txt").arg(code));
        const std::string nativePath = QFile::encodeName(path).toStdString();
        EXPECT_EXIT(
            {
                std::FILE* file = std::fopen(nativePath.c_str(), "w");
                if (file == nullptr) std::abort();
                std::setvbuf(file, nullptr, _IOFBF, 4096);
                std::fputs("every row saved", file);
                ExitProgram(code);
            },
            ::testing::ExitedWithCode(code), "");
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(saved.readAll(), "every row saved");
    }
}

}  // namespace
}  // namespace kadrum
