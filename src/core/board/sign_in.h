#pragma once

#include "board/account.h"

#include <QByteArray>
#include <QString>

namespace kadrum {

// The sign-in body: compact JSON with data.id "", data.type "nodejsauth" and the login and the
// password as JSON strings, sent as UTF-8.
QByteArray BuildSignInBody(const Account& account);

struct SignInDecision {
    bool signedIn{};
    QString refusalLine;  // the log line of a refusal; empty when signed in
};

// Decides on the board's answer: '"hasLogin":true' means signed in; otherwise refused, with the
// HR-account message when the answer holds '"type":"hr"'.
SignInDecision DecideSignIn(const QString& answerText, const QString& login);

// Whether an answer that came from `address` (redirects followed) is the board's sign-in page, where
// the board sends a request whose session it no longer takes.
bool IsSignInPageAddress(const QString& address);

}  // namespace kadrum
