#pragma once

#include "board_reply.h"
#include "board_request.h"
#include "page_builder.h"

#include <QList>

#include <map>
#include <mutex>
#include <set>
#include <string>

// What the board answers on its own: the sign-in page and call, search result pages and vacancy
// cards, with a signed-in session that unlocks the contacts on the cards.
namespace kadrum::demo {

struct DemoAccount {
    std::string login = "demo@example.org";
    std::string password = "demo";
};

// How the board answers a sign-in call with the right account.
enum class SignInOutcome {
    SignedInJson,      // 200 with a JSON text holding "hasLogin":true, session cookie
    RedirectToMarker,  // 302 to kSignedInPath, whose page holds the marker; session cookie
    Refused,           // 200 without the marker
    HrAccount,         // 200 without the marker, naming an HR account ("type":"hr")
};

inline constexpr const char* kLoginPath = "/user/login/";
inline constexpr const char* kSignInPath = "/jsapi3/0.1/nodejsauth/";
inline constexpr const char* kSignedInPath = "/auth/signed-in/";
inline constexpr const char* kSessionCookie = "kd_session";
inline constexpr const char* kGuestCookie = "kd_guest";

// Searches of their own, by path ("/vakansii/kladovshhik.html"): the catalogue's cards each lists
// (their indices), in its order.
using SearchCards = std::map<std::string, QList<int>>;

// Thread-safe: the board's worker threads call Answer at the same time.
class BoardSite {
public:
    // A search path not in `searches` lists the whole catalogue. Throws std::invalid_argument for a
    // limit below 1 or a search listing a card the catalogue lacks.
    BoardSite(QList<pages::DemoVacancy> catalogue, int limit, DemoAccount account, SearchCards searches = {});

    BoardReply Answer(const BoardRequest& request);

    void SetSignInOutcome(SignInOutcome outcome);
    const QList<pages::DemoVacancy>& Catalogue() const { return catalogue_; }
    int Limit() const { return limit_; }
    // Whether the request carries the cookie of a session the board signed in.
    bool IsSignedIn(const BoardRequest& request) const;
    // Forgets every session it signed in, as a board does when they expire.
    void EndSessions();

private:
    BoardReply LoginPage();
    BoardReply SignIn(const BoardRequest& request);
    BoardReply SignedInPage(const BoardRequest& request) const;
    BoardReply SearchPage(const BoardRequest& request) const;
    BoardReply CardPage(int index, bool withContacts) const;
    std::string NewSession();

    const QList<pages::DemoVacancy> catalogue_;
    const int limit_;
    const DemoAccount account_;
    const SearchCards searches_;
    std::map<std::string, int> cardByPath_;

    mutable std::mutex mutex_;
    SignInOutcome outcome_ = SignInOutcome::SignedInJson;
    std::set<std::string> sessions_;
    int guests_ = 0;
};

}  // namespace kadrum::demo
