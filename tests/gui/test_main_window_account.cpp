// The account in the window: an account.txt that cannot be signed in with brings the account
// dialog before the board hears of the run; the answer is written where the file is read, and a
// refused sign-in offers the dialog again with the login filled in.
#include "account_dialog.h"
#include "files/account_file.h"
#include "gui_test_support.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace kadrum {
namespace {

// The account the dialog is made to answer with, and below it the exact bytes account.txt must
// then hold: login first, each line ended by a bare newline.
const Account kDemoAccount{QStringLiteral("demo@example.org"), QStringLiteral("demo")};
const QByteArray kWritten = "login=demo@example.org\npassword=demo\n";

QString AccountPath(const test::DemoRun& run) { return QDir(run.AccountFolder()).filePath(QStringLiteral("account.txt")); }

// A file that cannot be opened gives no bytes, which can never equal kWritten, so a failed read
// cannot pass for a written answer.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `bytes` in account.txt; none: no file; a folder in its place when asked.
void PlaceAccountFile(const QString& path, const std::optional<QByteArray>& bytes, bool folderInItsPlace = false)
{
    // Whatever file is there goes first: mkpath could not make a folder where a file stands, and
    // the missing case needs the path empty. Removing a file that is not there only returns false.
    QFile::remove(path);
    if (folderInItsPlace) QDir().mkpath(path);
    if (!bytes) return;
    QFile file(path);
    // A failed assertion returns from this helper only; the calling test is marked failed but goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
}

TEST(WindowAccount, AFileThatCannotSignInIsAskedForBeforeTheBoardIsContacted)
{
    // Each row gives the state of account.txt, how the dialog's reason must begin and the login it
    // must show. Only the last file has a login to show, and its `\r\n` ending must not become
    // part of it.
    const struct {
        const char* what;
        std::optional<QByteArray> file;
        bool folderInItsPlace;
        QString reasonStart;
        QString loginShown;
    } cases[] = {
        {"missing", std::nullopt, false, QStringLiteral("Файл account.txt не найден: "), {}},
        {"unreadable", std::nullopt, true, QStringLiteral("Не удалось прочитать account.txt: "), {}},
        {"without a password", QByteArray("login=demo@example.org\r\n"), false,
         QStringLiteral("В файле account.txt нет строки password=..."), QStringLiteral("demo@example.org")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::DemoRun run;
        const QString path = AccountPath(run);
        PlaceAccountFile(path, c.file, c.folderInItsPlace);
        if (c.folderInItsPlace) {
            // A folder in the file's place cannot be written over: answered, the dialog's answer
            // cannot be kept, which the log says, and nothing starts.
            run.Recorded().accountAnswers = {kDemoAccount};
            run.Show();
            QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
            ASSERT_EQ(run.Recorded().accountQuestions.size(), 1);
            EXPECT_TRUE(run.Recorded().accountQuestions.first().reason.startsWith(c.reasonStart));
            EXPECT_TRUE(run.Form().LogText().contains(QStringLiteral("Не удалось записать ") + QDir::toNativeSeparators(path)))
                << run.Form().LogText().toStdString();
            EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
            EXPECT_TRUE(run.Board().Requests().empty());
            continue;
        }
        // Stays empty if the dialog is never asked for, and an empty optional does not equal 0.
        // The check below thus fails both when a request came too early and when there was no
        // question at all.
        std::optional<std::size_t> requestsWhileAsked;
        run.Recorded().whileAskedForAccount = [&](const AccountQuestion&) {
            requestsWhileAsked = run.Board().Requests().size();
        };
        run.Recorded().accountAnswers = {kDemoAccount};
        run.Show();
        QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
        ASSERT_TRUE(run.WaitUntilIdle());

        // Asserted, not just expected, because first() on an empty list is not allowed.
        ASSERT_EQ(run.Recorded().accountQuestions.size(), 1);
        const AccountQuestion& asked = run.Recorded().accountQuestions.first();
        EXPECT_TRUE(asked.reason.startsWith(c.reasonStart)) << asked.reason.toStdString();
        EXPECT_EQ(asked.filePath, QDir::toNativeSeparators(path)) << "the dialog says where the answer goes";
        EXPECT_EQ(asked.login, c.loginShown);
        EXPECT_EQ(requestsWhileAsked, 0u) << "nothing reaches the board before the dialog is answered";
        EXPECT_EQ(FileBytes(path), kWritten) << "written where the run reads it";
        // A results file shows that the run went on by itself after the answer, without a second
        // click on start.
        EXPECT_EQ(run.ResultsFiles().size(), 1) << run.Form().LogText().toStdString();
    }
}

TEST(WindowAccount, ACancelledDialogStartsNothing)
{
    test::DemoRun run;
    const QString path = AccountPath(run);
    // No answer is set up for the dialog in this test, which stands for the user cancelling it.
    PlaceAccountFile(path, std::nullopt);
    run.Show();
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);

    EXPECT_EQ(run.Recorded().accountQuestions.size(), 1);
    EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
    EXPECT_TRUE(run.Board().Requests().empty());
    EXPECT_FALSE(QFile::exists(path));
    // Only the end is compared, as the log line has something before the colon. Being last, it
    // also shows that nothing was logged after it.
    EXPECT_TRUE(run.Form().LogText().endsWith(QStringLiteral(": Логин и пароль не заданы: сбор не начат")))
        << run.Form().LogText().toStdString();
    EXPECT_TRUE(test::Controls(run.Form()).startButton->isEnabled());
}

// A refused sign-in ends its run as always; the dialog then offers the login refused, and its
// answer starts the run again, which signs in.
TEST(WindowAccount, ARefusedSignInOffersTheDialogWithTheLoginFilledIn)
{
    test::DemoRun run;
    const QString path = AccountPath(run);
    // Both lines are there, so the check of the file finds nothing to ask about; only the board
    // can tell that the password is wrong.
    PlaceAccountFile(path, QByteArray("login=demo@example.org\npassword=wrong\n"));
    run.Recorded().accountAnswers = {kDemoAccount};
    run.Show();
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    // Checked straight after the click, before the test waits for the run, so a question here
    // could only come from the check of the file.
    EXPECT_TRUE(run.Recorded().accountQuestions.isEmpty()) << "a complete file is signed in with as it is";

    // The results file is waited for first because two runs follow each other: the window could be
    // idle for a moment after the refused one, and waiting for idle alone might stop there. The
    // second wait then lets the successful run finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.ResultsFiles().isEmpty(); }, 30000));
    ASSERT_TRUE(run.WaitUntilIdle());
    // One question for two runs: the second run signed in with the answer and did not ask again.
    ASSERT_EQ(run.Recorded().accountQuestions.size(), 1);
    EXPECT_EQ(run.Recorded().accountQuestions.first(),
              (AccountQuestion{QStringLiteral("Сайт не принял логин demo@example.org с этим паролем."),
                               QDir::toNativeSeparators(path), QStringLiteral("demo@example.org")}));
    EXPECT_EQ(FileBytes(path), kWritten);
    EXPECT_EQ(run.LogFiles().size(), 2) << "the refused run and the one after the dialog";
}

// The dialog itself: the password hidden until "Показать", the save button on only with both filled,
// the file named.
TEST(AccountDialog, HidesThePasswordUntilShownAndWantsBoth)
{
    // The values are the reason, the file's path and the login to fill in, in the order of
    // AccountQuestion. No password is passed, so that field starts empty.
    AccountDialog dialog({QStringLiteral("Файл account.txt не найден: /x/account.txt"), QStringLiteral("/x/account.txt"),
                          QStringLiteral("demo@example.org")});
    auto* login = dialog.findChild<QLineEdit*>(QStringLiteral("accountLogin"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("accountPassword"));
    auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("showPasswordBox"));
    // The widgets are found by object name, and findChild gives null when a name or type does not
    // match; this stops the test before any of them is used.
    ASSERT_TRUE(login && password && show);
    EXPECT_EQ(login->text(), QStringLiteral("demo@example.org"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(show->text(), QStringLiteral("Показать"));
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("accountFileLabel"))->text().contains(QStringLiteral("/x/account.txt")));
    EXPECT_FALSE(dialog.SaveButton()->isEnabled()) << "no password yet";

    // Typed as key events, so the button has to react to the field's own change signals.
    QTest::keyClicks(password, QStringLiteral("demo"));
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    show->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    show->setChecked(false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The password is still filled in here, so the button can only go off because of the login.
    login->clear();
    EXPECT_FALSE(dialog.SaveButton()->isEnabled()) << "no login";
    // Differs from the login the dialog was opened with, so Entered() must read the field as it is
    // now and not hand back the login it was given.
    login->setText(QStringLiteral("other@example.org"));
    EXPECT_EQ(dialog.Entered().login, QStringLiteral("other@example.org"));
    EXPECT_EQ(dialog.Entered().password, QStringLiteral("demo"));
}

}  // namespace
}  // namespace kadrum
