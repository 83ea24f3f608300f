// A file the log names: by its name alone when it lies in the output folder, however that folder
// was spelled on the command line; by its whole path when it lies elsewhere.
#include "run/shown_file.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace kadrum {
namespace {

// The output folder "out" of a fresh folder with a results file in it, made current so that a
// relative or drive-less spelling means the same place (until the end of the case: Windows keeps
// a current folder from being removed).
struct Fixture {
    Fixture() : previousCurrentFolder(QDir::currentPath())
    {
        QDir(root.path()).mkdir(QStringLiteral("out"));
        QDir(root.path()).mkdir(QStringLiteral("other"));
        folder = QDir(root.path()).absoluteFilePath(QStringLiteral("out"));
        file = QDir(folder).absoluteFilePath(QStringLiteral("results-20261218064823.csv"));
        QFile written(file);
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        QDir::setCurrent(root.path());
    }
    ~Fixture() { QDir::setCurrent(previousCurrentFolder); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    QString previousCurrentFolder;
    QTemporaryDir root;
    QString folder;
    QString file;
};

QString WithoutDrive(const QString& path)
{
    return path.size() > 1 && path[1] == u':' ? path.mid(2) : path;
}

QString LastNameInUpperCase(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + u'/' + info.fileName().toUpper();
}

bool FileNamesIgnoreCase()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

TEST(ShownFile, AFileInTheOutputFolderIsNamedAloneHoweverTheFolderIsSpelled)
{
    struct Case {
        const char* spelling;
        std::function<QString(const Fixture&)> outputFolder;
        bool nameAlone;
    };
    const Case cases[] = {
        {"as made", [](const Fixture& f) { return f.folder; }, true},
        {"with a trailing separator", [](const Fixture& f) { return f.folder + u'/'; }, true},
        {"in the system's separators", [](const Fixture& f) { return QDir::toNativeSeparators(f.folder); }, true},
        {"without its drive (a Unix-style path under Wine)",
         [](const Fixture& f) { return WithoutDrive(f.folder); }, true},
        {"relative to the current folder", [](const Fixture&) { return QStringLiteral("out"); }, true},
        {"through its parent and back", [](const Fixture& f) { return f.folder + QStringLiteral("/../out"); }, true},
        // On a case-sensitive file system "OUT" is another folder, and no file of the run is in it.
        {"in other letter case", [](const Fixture& f) { return LastNameInUpperCase(f.folder); }, FileNamesIgnoreCase()},
        {"another folder", [](const Fixture& f) { return QDir(f.root.path()).filePath(QStringLiteral("other")); },
         false},
        {"a folder that does not exist", [](const Fixture& f) { return QDir(f.root.path()).filePath(QStringLiteral("gone")); },
         false},
    };
    for (const Case& c : cases) {
        const Fixture fixture;
        RunOptions options;
        options.outputFolder = c.outputFolder(fixture);
        const QString expected = c.nameAlone ? QStringLiteral("results-20261218064823.csv")
                                             : QDir::toNativeSeparators(QFileInfo(fixture.file).absoluteFilePath());
        EXPECT_EQ(ShownFile(options, fixture.file), expected)
            << c.spelling << ": --out-dir " << options.outputFolder.toStdString();
    }
}

TEST(ShownFile, AFolderLinkLeadsToTheSameFolder)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "QFile::link makes a shortcut on Windows, not a folder link";
#else
    const Fixture fixture;
    const QString link = QDir(fixture.root.path()).filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(fixture.folder, link));
    RunOptions options;
    options.outputFolder = link;
    EXPECT_EQ(ShownFile(options, fixture.file), QStringLiteral("results-20261218064823.csv"));
    // And the other way round: the file named through the link, the folder as made.
    options.outputFolder = fixture.folder;
    EXPECT_EQ(ShownFile(options, link + QStringLiteral("/results-20261218064823.csv")),
              QStringLiteral("results-20261218064823.csv"));
#endif
}

TEST(ShownFile, TheWindowNamesEveryFileByItsWholePath)
{
    const Fixture fixture;
    RunOptions options;
    options.outputFolder = fixture.folder;
    options.logsFullPaths = true;
    EXPECT_EQ(ShownFile(options, fixture.file), QDir::toNativeSeparators(fixture.file));
}

}  // namespace
}  // namespace kadrum
