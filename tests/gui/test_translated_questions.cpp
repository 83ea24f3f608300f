// The window's questions in Russian: Qt's own translations loaded from beside the program, the
// buttons of the real boxes read Да and Нет, Нет by default.
#include "qt_translations.h"
#include "qt_printers.h"
#include "window_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kadrum {
namespace {

struct SeenQuestion {
    QString text;
    QString yes;
    QString no;
    QString byDefault;
};

// Answers the box the question opens by its default button, noting what the box showed.
SeenQuestion AskAndAnswerByDefault(const std::function<bool(const QString&)>& ask, bool& answer)
{
    SeenQuestion seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.text = box->text();
        seen.yes = box->button(QMessageBox::Yes)->text();
        seen.no = box->button(QMessageBox::No)->text();
        seen.byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->defaultButton()->click();
    });
    answer = ask(QStringLiteral("Остановить сбор и закрыть окно?"));
    return seen;
}

TEST(TranslatedQuestions, YesAndNoReadДаAndНетWithНетByDefault)
{
    QTranslator* russian = LoadQtRussianTexts(*qApp, QCoreApplication::applicationDirPath());
    ASSERT_NE(russian, nullptr) << "no translations/qtbase_ru.qm beside " << QCoreApplication::applicationDirPath().toStdString();
    const auto unload = std::unique_ptr<QTranslator>(russian);  // the other tests see Qt's English

    const WindowServices services = DesktopWindowServices();
    const std::pair<const char*, std::function<bool(const QString&)>> questions[] = {
        {"continue", services.confirmContinue},
        {"close mid-run", services.confirmCloseMidRun},
    };
    for (const auto& [name, ask] : questions) {
        bool answer = true;
        const SeenQuestion seen = AskAndAnswerByDefault(ask, answer);
        EXPECT_EQ(seen.text, QStringLiteral("Остановить сбор и закрыть окно?")) << name;
        EXPECT_EQ(seen.yes, QStringLiteral("&Да")) << name;
        EXPECT_EQ(seen.no, QStringLiteral("&Нет")) << name;
        EXPECT_EQ(seen.byDefault, seen.no) << name;
        EXPECT_FALSE(answer) << name << ": Нет by default";
    }
}

#ifndef Q_OS_WIN
// The Debian package has no translations/ beside the program: Qt's own folder is looked in next,
// which qt6-translations-l10n, a dependency of the package, fills.
TEST(TranslatedQuestions, WithoutAFolderBesideTheProgramQtsOwnFolderServes)
{
    QTranslator* russian = LoadQtRussianTexts(*qApp, QStringLiteral("/nonexistent-kadrum-folder"));
    const auto unload = std::unique_ptr<QTranslator>(russian);
    ASSERT_NE(russian, nullptr);
    EXPECT_EQ(russian->filePath(), QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm"));
}
#endif

}  // namespace
}  // namespace kadrum
