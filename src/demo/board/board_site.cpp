/*
 * Plays a small job board: Answer picks a login page, sign-in call, signed-in page, vacancy card
 * or search page by the request's path. The catalogue, the searches and the path index are filled
 * in the constructor and just read afterwards, so the methods here use them without a lock. The
 * sign-in outcome, the session tokens and the guest counter change while serving and are guarded
 * by mutex_. A successful sign-in stores a token and sends it as a cookie, which IsSignedIn looks
 * for in later requests to decide whether a card shows contacts.
 */
#include "board_site.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <stdexcept>

namespace kadrum::demo {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

BoardReply JsonReply(int status, std::string body)
{
    BoardReply reply;
    reply.status = status;
    reply.contentType = kJson;
    reply.body = std::move(body);
    return reply;
}

BoardReply HtmlReply(const QString& page)
{
    BoardReply reply;
    reply.body = page.toStdString();
    return reply;
}

std::string SessionCookieLine(const std::string& token)
{
    return std::string(kSessionCookie) + "=" + token + "; Path=/; Secure; HttpOnly";
}

// The page number a search address asks for: its "page" parameter, 1 when missing or not a number.
int RequestedPage(const BoardRequest& request)
{
    const auto question = request.target.find('?');
    if (question == std::string::npos) return 1;
    const QUrlQuery query(QString::fromStdString(request.target.substr(question + 1)));
    bool ok = false;
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    // Zero and negative numbers also become 1, so the offset computed in SearchPage is never
    // negative.
    return ok && page >= 1 ? page : 1;
}

// The sign-in call as the board's own page sends it, or an explanation of what is wrong with it.
std::string ProblemWithSignInCall(const BoardRequest& request, QString& login, QString& password)
{
    // The checks stop at the first mismatch, and login and password are written after the last one
    // has passed. The returned words go into a JSON string as they are, so they must not contain
    // quotes or backslashes.
    if (request.method != "POST") return "method";
    if (request.Header("Content-Type") != "application/json") return "content type";
    if (request.Header("X-Requested-With") != "XMLHttpRequest") return "X-Requested-With";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return "body is not a JSON object";
    // A missing or wrongly typed member turns into an empty object here, so the check of type and
    // fields below catches it without a separate test.
    const QJsonObject data = document.object().value(QStringLiteral("data")).toObject();
    const QJsonObject attributes = data.value(QStringLiteral("attributes")).toObject();
    if (data.value(QStringLiteral("type")).toString() != QStringLiteral("nodejsauth")
        || !data.value(QStringLiteral("id")).isString() || !attributes.value(QStringLiteral("login")).isString()
        || !attributes.value(QStringLiteral("password")).isString())
        return "body is not a nodejsauth call";
    login = attributes.value(QStringLiteral("login")).toString();
    password = attributes.value(QStringLiteral("password")).toString();
    return {};
}

}  // namespace

BoardSite::BoardSite(QList<pages::DemoVacancy> catalogue, int limit, DemoAccount account, SearchCards searches)
    : catalogue_(std::move(catalogue)), limit_(limit), account_(std::move(account)), searches_(std::move(searches))
{
    if (limit_ < 1) throw std::invalid_argument("the board needs at least one vacancy per page");
    // Checking the card numbers once here lets SearchPage index the catalogue without a test of
    // its own.
    for (const auto& [path, cards] : searches_) {
        for (const int card : cards)
            if (card < 0 || card >= catalogue_.size())
                throw std::invalid_argument("the search " + path + " lists a card the board lacks");
    }
    // If two vacancies share a path, the later one answers for it.
    for (int i = 0; i < catalogue_.size(); ++i) cardByPath_[catalogue_[i].path.toStdString()] = i;
}

void BoardSite::SetSignInOutcome(SignInOutcome outcome)
{
    std::lock_guard lock(mutex_);
    // Applies to sign-ins that read the outcome after this; one that has already copied it
    // finishes with the old value.
    outcome_ = outcome;
}

BoardReply BoardSite::Answer(const BoardRequest& request)
{
    // The fixed addresses are compared first, so a vacancy with one of these paths would not be
    // reached.
    if (request.path == kLoginPath) return LoginPage();
    if (request.path == kSignInPath) return SignIn(request);
    if (request.path == kSignedInPath) return SignedInPage(request);
    const auto card = cardByPath_.find(request.path);
    if (card != cardByPath_.end()) return CardPage(card->second, IsSignedIn(request));
    return SearchPage(request);  // any other address is a search
}

bool BoardSite::IsSignedIn(const BoardRequest& request) const
{
    // The "=" belongs to the prefix, so a cookie whose name merely starts with the session
    // cookie's name does not match.
    const std::string prefix = std::string(kSessionCookie) + "=";
    std::lock_guard lock(mutex_);
    for (const std::string& cookies : request.HeaderValues("Cookie")) {
        // A header such as "a=1; b=2" splits into "a=1" and " b=2", hence the trimming. One pair
        // with a known token is enough, whatever the others hold.
        const QStringList pairs = QString::fromStdString(cookies).split(QLatin1Char(';'));
        for (const QString& pair : pairs) {
            const std::string text = pair.trimmed().toStdString();
            if (text.rfind(prefix, 0) == 0 && sessions_.count(text.substr(prefix.size()))) return true;
        }
    }
    return false;
}

void BoardSite::EndSessions()
{
    std::lock_guard lock(mutex_);
    // Cookies already handed out stop matching, so their holders count as signed out from the next
    // request on.
    sessions_.clear();
}

BoardReply BoardSite::LoginPage()
{
    BoardReply reply = HtmlReply(pages::LoginPage());
    std::lock_guard lock(mutex_);
    // The counter is raised under the lock, so two login pages served at once get different guest
    // numbers.
    reply.headers.emplace_back("Set-Cookie", std::string(kGuestCookie) + "=" + std::to_string(++guests_) + "; Path=/");
    return reply;
}

BoardReply BoardSite::SignIn(const BoardRequest& request)
{
    QString login;
    QString password;
    const std::string problem = ProblemWithSignInCall(request, login, password);
    // A malformed call gets 400 before the credentials are looked at; wrong credentials get 403
    // whatever outcome is set.
    if (!problem.empty())
        return JsonReply(400, R"({"errors":[{"status":"400","title":"Bad Request","detail":")" + problem + R"("}]})");
    if (login.toStdString() != account_.login || password.toStdString() != account_.password)
        return JsonReply(403, R"({"errors":[{"status":"403","title":"Неверный логин или пароль"}]})");

    SignInOutcome outcome;
    {
        // The lock ends with this block because NewSession locks mutex_ again; holding it through
        // the switch would block a plain mutex on itself.
        std::lock_guard lock(mutex_);
        outcome = outcome_;
    }
    switch (outcome) {
    case SignInOutcome::SignedInJson: {
        BoardReply reply = JsonReply(
            200, R"({"data":{"id":"","type":"nodejsauth","attributes":{"hasLogin":true,"userType":"seeker"}}})");
        reply.headers.emplace_back("Set-Cookie", SessionCookieLine(NewSession()));
        return reply;
    }
    case SignInOutcome::RedirectToMarker: {
        BoardReply reply;
        reply.status = 302;
        reply.headers.emplace_back("Location", kSignedInPath);
        reply.headers.emplace_back("Set-Cookie", SessionCookieLine(NewSession()));
        return reply;
    }
    // This outcome and the next answer 200 but create no session and set no cookie: the refusal
    // shows in hasLogin alone.
    case SignInOutcome::Refused:
        return JsonReply(200, R"({"data":{"id":"","type":"nodejsauth","attributes":{"hasLogin":false}}})");
    case SignInOutcome::HrAccount:
        return JsonReply(200, R"({"data":{"id":"","type":"nodejsauth","attributes":{"hasLogin":false,"type":"hr"}}})");
    }
    // Reached just when the outcome holds a value outside the cases above.
    throw std::logic_error("unknown sign-in outcome");
}

BoardReply BoardSite::SignedInPage(const BoardRequest& request) const
{
    const char* state = IsSignedIn(request) ? R"({"user":{"hasLogin":true}})" : R"({"user":{"hasLogin":false}})";
    return HtmlReply(
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Кадрум</title></head>\n"
                       "<body><script>window.APP_STATE=%1;</script></body></html>\n")
            .arg(QLatin1String(state)));
}

BoardReply BoardSite::SearchPage(const BoardRequest& request) const
{
    // A cheap shared copy: clearing and refilling it for a listed search leaves catalogue_ as it
    // was. Unlisted paths show the whole catalogue.
    QList<pages::DemoVacancy> found = catalogue_;
    if (const auto own = searches_.find(request.path); own != searches_.end()) {
        found.clear();
        // Keeps the order of the search's own list, and a card listed twice appears twice.
        for (const int card : own->second) found.append(catalogue_[card]);
    }
    // Widened before multiplying, so a huge page number does not overflow int on 64-bit builds.
    // With a limit of 20 and 45 found, page 3 starts at 40 and shows 5, while page 4 starts at 60
    // and is empty.
    const qsizetype first = qsizetype(RequestedPage(request) - 1) * limit_;
    // A page past the end holds the search results object without vacancies (the probe page 1000).
    const QList<pages::DemoVacancy> onPage =
        first < found.size() ? found.mid(first, limit_) : QList<pages::DemoVacancy>();
    // The count passed is that of all matches, not of the vacancies on this page.
    return HtmlReply(pages::SearchPage(onPage, int(found.size()), limit_));
}

BoardReply BoardSite::CardPage(int index, bool withContacts) const
{
    // The index comes from cardByPath_, so it is within the catalogue.
    return HtmlReply(pages::CardPage(catalogue_[index], withContacts));
}

std::string BoardSite::NewSession()
{
    // Two 64-bit random numbers in hex, at most 32 digits together. Leading zeros are not kept, so
    // the length varies; tokens are compared whole, never cut by position.
    const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                             + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    std::lock_guard lock(mutex_);
    sessions_.insert(token.toStdString());
    return token.toStdString();
}

}  // namespace kadrum::demo
