#include "run/sign_in_phase.h"

#include "board/board_client.h"
#include "files/account_file.h"
#include "run/phase_steps.h"

namespace kadrum {
namespace {

// Lost sessions in a row, without a card read in between, that end the run.
constexpr int kMostLostSessionsInRow = 3;

// How the sign-in ends after a failure it reported: nothing when it is tried again. One that
// waiting cannot heal leaves the run without a sign-in, as a refusal does.
std::optional<PhaseEnd> EndAfter(RunContext& run, const Failure& failure)
{
    switch (ReportFailure(run, failure).action) {
    case FailureAction::Stop: return PhaseEnd::Stopped;
    case FailureAction::GiveUp: return PhaseEnd::Refused;
    case FailureAction::RetryAtOnce:
    case FailureAction::PauseThenRetry:
    case FailureAction::SignInAgain: return std::nullopt;
    }
    return std::nullopt;
}

// The sign-in page and the first page of the search, both read.
Result<void> ReadPagesBeforeSignIn(RunContext& run)
{
    run.channel.Log(QStringLiteral("Заходим на сайт"));
    if (Result<QString> signInPage = run.board.OpenSignInPage(); !signInPage) return std::move(signInPage).Error();
    Result<QString> firstPage = run.board.FirstPageOf(run.search.address);
    if (!firstPage) return std::move(firstPage).Error();
    run.search.firstPageText = std::move(firstPage).Value();
    return {};
}

// One sign-in call: true when signed in; false when refused (its line is written).
Result<bool> SignInCall(RunContext& run, const Account& account)
{
    run.channel.Log(QStringLiteral("Авторизуемся..."));
    Result<SignInReply> reply = run.board.SignIn(account);
    if (!reply) return std::move(reply).Error();
    if (!reply->unanswered.isEmpty())
        run.channel.Log(QStringLiteral("Сайт не ответил на запрос входа: ") + reply->unanswered);
    if (!reply->decision.signedIn) {
        run.channel.Log(reply->decision.refusalLine);
        run.channel.SignInRefused(account.login);
    }
    return reply->decision.signedIn;
}

}  // namespace

PhaseEnd SignInPhase(RunContext& run)
{
    // What is wrong with account.txt is told as soon as it is read, before the board is contacted;
    // the sign-in still goes ahead, and a refusal ends the run as always.
    const AccountReading reading = ReadAccountFile(run.options.accountFolder, run.options.accountWhenFileMissing);
    for (const QString& note : reading.notes) run.channel.Log(note);

    for (;;) {
        if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
        if (Result<void> read = ReadPagesBeforeSignIn(run); !read) {
            if (const std::optional<PhaseEnd> end = EndAfter(run, read.Error())) return *end;
            continue;
        }
        // A failed call is tried again without going back to the sign-in page.
        for (;;) {
            if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
            const Result<bool> signedIn = SignInCall(run, reading.account);
            if (signedIn) return *signedIn ? PhaseEnd::Done : PhaseEnd::Refused;
            if (const std::optional<PhaseEnd> end = EndAfter(run, signedIn.Error())) return *end;
        }
    }
}

PhaseEnd SignInAgain(RunContext& run)
{
    if (++run.signIn.lostSessionsInRow >= kMostLostSessionsInRow) {
        run.channel.Log(
            QStringLiteral("Сайт снова завершил сессию, не дав загрузить ни одной вакансии: прекращаем работу"));
        return PhaseEnd::Refused;
    }
    run.channel.Log(QStringLiteral("Сессия на сайте закончилась, входим заново"));
    return SignInPhase(run);
}

}  // namespace kadrum
