#include "run/sign_in_phase.h"

#include "board/search_paging.h"
#include "board/sign_in.h"
#include "files/account_file.h"
#include "net/http_session.h"
#include "run/phase_steps.h"

#include <QUrl>

namespace kadrum {
namespace {

// Lost sessions in a row, without a card read in between, that end the run.
constexpr int kMostLostSessionsInRow = 3;

// The board answers a wrong login or password with 401 or 403: a refusal, not a failure of the call.
bool IsRefusalAnswer(const std::exception& failure)
{
    const FailureDetails details = DetailsOf(failure);
    return details.kind == FailureKind::HttpStatus && (details.statusCode == 401 || details.statusCode == 403);
}

// One sign-in call: true when signed in; false when refused (its line is written).
bool SignInCall(RunContext& run, const QString& login, const QByteArray& body, const QString& signInPageText)
{
    HttpSession& http = run.http;
    const QString& base = run.options.siteBaseAddress;
    const QString callAddress = base + QStringLiteral("/jsapi3/0.1/nodejsauth/");

    run.channel.Log(QStringLiteral("Авторизуемся..."));
    http.SetFollowRedirects(false);
    http.AddHeaderLine(QStringLiteral("X-Requested-With: XMLHttpRequest"));
    http.SetReferer(base + QStringLiteral("/auth/login/?returnUrl=%2F"));
    http.SetContentType(QStringLiteral("application/json"));

    QString answerText;
    try {
        answerText = http.PostHttp10OnNewConnection(callAddress, body);
        http.RemoveAddedHeaderLines();
        http.SetContentType({});
    } catch (const std::exception& failure) {
        // A 302 leads to the answer; any other failure is named, and the sign-in page is left as
        // the text to decide on. A transfer cut by стоп ends the sign-in.
        http.SetFollowRedirects(true);
        http.SetContentType({});
        if (DetailsOf(failure).kind == FailureKind::Stopped) throw;
        if (http.LastStatusCode() == 302) {
            const QUrl location = QUrl(callAddress).resolved(QUrl(http.LastLocation()));
            answerText = http.Get(location.toString());
        } else {
            if (!IsRefusalAnswer(failure))
                run.channel.Log(QStringLiteral("Сайт не ответил на запрос входа: ") + MessageOf(failure));
            answerText = signInPageText;
        }
    }
    http.SetFollowRedirects(true);

    const SignInDecision decision = DecideSignIn(answerText, login);
    if (!decision.signedIn) run.channel.Log(decision.refusalLine);
    return decision.signedIn;
}

// How the sign-in ends after a failure it reported: Done when it is tried again. One that waiting
// cannot heal leaves the run without a sign-in, as a refusal does.
PhaseEnd EndAfter(const FailureDecision& decision)
{
    if (decision.action == FailureAction::Stop) return PhaseEnd::Stopped;
    if (decision.action == FailureAction::GiveUp) return PhaseEnd::Refused;
    return PhaseEnd::Done;
}

// The sign-in's steps, each tried again after a failure it reports.
PhaseEnd SignInSteps(RunContext& run)
{
    // What is wrong with account.txt is told as soon as it is read, before the board is contacted;
    // the sign-in still goes ahead, and a refusal ends the run as always.
    const AccountReading reading = ReadAccountFile(run.options.accountFolder, run.options.accountWhenFileMissing);
    for (const QString& note : reading.notes) run.channel.Log(note);

    const QString& base = run.options.siteBaseAddress;
    for (;;) {
        if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
        QString signInPageText;
        QByteArray body;
        try {
            run.channel.Log(QStringLiteral("Заходим на сайт"));
            signInPageText = run.http.Get(base + QStringLiteral("/user/login/"));
            run.probePageText = run.http.Get(MakeProbeAddress(run.searchAddress));
            body = BuildSignInBody(reading.account);
        } catch (const std::exception& failure) {
            if (const PhaseEnd end = EndAfter(ReportFailure(run, failure)); end != PhaseEnd::Done) return end;
            continue;
        }

        // A failed call is tried again without going back to the sign-in page.
        for (;;) {
            if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
            try {
                return SignInCall(run, reading.account.login, body, signInPageText) ? PhaseEnd::Done
                                                                                    : PhaseEnd::Refused;
            } catch (const std::exception& failure) {
                if (const PhaseEnd end = EndAfter(ReportFailure(run, failure)); end != PhaseEnd::Done) return end;
            }
        }
    }
}

}  // namespace

PhaseEnd SignInPhase(RunContext& run)
{
    run.signedIn = false;  // until the board takes the sign-in, a 401 or 403 is the board's answer to it
    const PhaseEnd end = SignInSteps(run);
    run.signedIn = end == PhaseEnd::Done;
    return end;
}

PhaseEnd SignInAgain(RunContext& run)
{
    if (++run.lostSessionsInRow >= kMostLostSessionsInRow) {
        run.channel.Log(
            QStringLiteral("Сайт снова завершил сессию, не дав загрузить ни одной вакансии: прекращаем работу"));
        return PhaseEnd::Refused;
    }
    run.channel.Log(QStringLiteral("Сессия на сайте закончилась, входим заново"));
    return SignInPhase(run);
}

}  // namespace kadrum
