// The retry loop of a run's steps and the sign-in it falls back on, over a scripted board: each
// request the phases make takes the next answer of its script.
#include "board/board_client.h"
#include "qt_printers.h"
#include "run/phase_steps.h"
#include "run/run_channel.h"
#include "run/run_context.h"
#include "run/sign_in_phase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

const QString kLostSessionLine = QStringLiteral("Сессия на сайте закончилась, входим заново");
const QString kSearch = QStringLiteral("https://board.test/vakansii/?page=1");

Failure ServerError()
{
    Failure failure = Failure::Of(FailureKind::HttpStatus, QStringLiteral("HTTP/1.1 500 Internal Server Error"));
    failure.statusCode = 500;
    return failure;
}

Failure SignedOut() { return Failure::Of(FailureKind::SignedOut, QStringLiteral("Сайт прислал страницу входа")); }

// Answers every page with the next failure of its script, and with a page once the script is used
// up; every sign-in succeeds, and is counted.
class ScriptedBoard : public BoardClient {
public:
    std::deque<Failure> pageFailures;
    int signIns = 0;
    int pagesAsked = 0;

    Result<QString> OpenSignInPage() override { return QStringLiteral("<html>sign-in page</html>"); }
    Result<QString> FirstPageOf(const QString&) override { return QStringLiteral("<html>results</html>"); }
    Result<SignInReply> SignIn(const Account&) override
    {
        ++signIns;
        return SignInReply{.decision = {.signedIn = true, .refusalLine = {}}, .unanswered = {}};
    }
    Result<void> ReadPage(const QString&, PageBytes& page) override
    {
        ++pagesAsked;
        page.Clear();
        if (pageFailures.empty()) return {};
        Failure next = pageFailures.front();
        pageFailures.pop_front();
        return next;
    }
    Result<void> BeginPage(const QString&) override { return {}; }
    Result<void> FinishPage(PageBytes& page) override { return ReadPage({}, page); }
    bool ReceiveBegunPage(std::chrono::milliseconds) override { return true; }
    void WakeUp() override {}
};

// Keeps the lines the steps write (an error report as its error line).
class LinesChannel : public RunChannel {
public:
    QStringList lines;

    void Report(RunEvent event) override
    {
        std::visit(Overloaded{
                       [this](const report::LogLine& line) { lines << LineText(line); },
                       [this](const report::StepFailed& failure) {
                           lines << LineText({.text = failure.message, .severity = LogSeverity::Error});
                       },
                       [this](const report::CardStep& step) { lines << step.line; },
                       [](const auto&) {},
                   },
                   event);
    }
    QStringList Addresses() override { return {kSearch}; }
    bool ShouldStop() override { return false; }
    void ReceiveWhileWaiting(CardReadAhead*) override {}
    void UseSession(HttpSession*) override {}
};

class PhaseStepsTest : public ::testing::Test {
protected:
    static RunOptions OptionsIn(const QString& folder)
    {
        RunOptions options;
        options.retryPauseMs = 0;
        options.outputFolder = folder;
        options.accountFolder = folder;  // no account.txt: the account below
        options.accountWhenFileMissing = Account{QStringLiteral("demo@example.org"), QStringLiteral("demo")};
        return options;
    }

    // A step that reads one page of the board.
    StepEnd ReadOnePage()
    {
        PageBytes page;
        return TryFiveTimes(run, [&]() -> Result<PhaseEnd> {
            if (Result<void> read = board.ReadPage(kSearch, page); !read) return std::move(read).Error();
            return PhaseEnd::Done;
        });
    }

    QTemporaryDir folder;
    const RunOptions options = OptionsIn(folder.path());
    ScriptedBoard board;
    LinesChannel channel;
    RunContext run{channel, board, options, {kSearch}};
};

// The five attempts are spent only on failures that may heal by asking again; a lost session
// signs in again without spending one, and a failure that cannot heal gives up at once.
TEST_F(PhaseStepsTest, FiveAttemptsAreSpentOnlyOnFailuresThatMayHeal)
{
    Failure badAddress = Failure::Of(FailureKind::UnreadablePage, QStringLiteral("Неверный адрес"), false);
    const struct {
        const char* name;
        std::vector<Failure> failures;
        StepEnd end;
        int pagesAsked;
        int signIns;
        qsizetype errorLines;
    } cases[] = {
        {"four server errors", {ServerError(), ServerError(), ServerError(), ServerError()}, StepEnd::Done, 5, 0, 4},
        {"five server errors", std::vector<Failure>(5, ServerError()), StepEnd::GivenUp, 5, 0, 5},
        {"a lost session, then four server errors",
         {SignedOut(), ServerError(), ServerError(), ServerError(), ServerError()},
         StepEnd::Done,
         6,
         1,
         4},
        {"a failure that cannot heal", {badAddress}, StepEnd::GivenUp, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board = ScriptedBoard();
        board.pageFailures.assign(c.failures.begin(), c.failures.end());
        channel.lines.clear();
        EXPECT_EQ(ReadOnePage(), c.end);
        EXPECT_EQ(board.pagesAsked, c.pagesAsked);
        EXPECT_EQ(board.signIns, c.signIns);
        EXPECT_EQ(channel.lines.filter(QStringLiteral("Ошибка: ERROR_")).size(), c.errorLines);
        EXPECT_EQ(channel.lines.count(kLostSessionLine), c.signIns);
    }
}

// The third lost session in a row ends the run as a refusal does.
TEST_F(PhaseStepsTest, AThirdLostSessionInARowEndsTheRun)
{
    board.pageFailures = {SignedOut(), SignedOut(), SignedOut()};
    EXPECT_EQ(ReadOnePage(), StepEnd::Refused);
    EXPECT_EQ(board.signIns, 2);
    EXPECT_EQ(channel.lines.count(kLostSessionLine), 2);
    EXPECT_EQ(channel.lines.last(),
              QStringLiteral("Сайт снова завершил сессию, не дав загрузить ни одной вакансии: прекращаем работу"));
}

}  // namespace
}  // namespace kadrum
