/*
 * Checks both ends of signing in: the request body built from an account, and the decision read
 * from the board's answer. The body is compared byte for byte, then parsed back with Qt's JSON
 * reader to see that quotes, control characters and Cyrillic survive the trip. The decision runs
 * through a table of answers, each paired with the signed-in flag and the refusal line it must
 * give, which is empty after a successful sign-in. The tests share no state and can run in any
 * order.
 */
#include "board/sign_in.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

using kadrum::Account;

TEST(SignInBody, IsTheCompactJsonTheBoardExpects)
{
    // The raw bytes fix the member order id, type, attributes. QJsonObject keeps its keys sorted,
    // so a body written from one would start with attributes and fail here.
    EXPECT_EQ(kadrum::BuildSignInBody(Account{QStringLiteral("a@b.ru"), QStringLiteral("pw")}),
              QByteArray(R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"a@b.ru","password":"pw"}}})"));
    EXPECT_EQ(kadrum::BuildSignInBody(Account{}),
              QByteArray(R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"","password":""}}})"));
    // Escapes in their short forms where JSON has one, other controls as \u00XX, the rest as UTF-8.
    EXPECT_EQ(kadrum::BuildSignInBody(Account{QStringLiteral("a\"\\\b\f\x01/"), QStringLiteral("пароль\n")}),
              QByteArray(R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"a\"\\\b\f\u0001/",)"
                         R"("password":")")
                  + QStringLiteral("пароль").toUtf8() + QByteArray(R"(\n"}}})"));
}

TEST(SignInBody, StaysValidJsonAndCarriesNonAsciiAsUtf8)
{
    const Account account{QStringLiteral("иван\"\\\n"), QStringLiteral("пароль\t1")};
    const QByteArray body = kadrum::BuildSignInBody(account);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
    const QJsonObject attributes = doc[QStringLiteral("data")][QStringLiteral("attributes")].toObject();
    EXPECT_EQ(attributes[QStringLiteral("login")].toString(), account.login);
    EXPECT_EQ(attributes[QStringLiteral("password")].toString(), account.password);
}

TEST(SignInDecision, FollowsTheAnswerMarkers)
{
    const QString login = QStringLiteral("me@x.ru");
    struct Case {
        const char* what;
        QString answer;
        bool signedIn;
        QString line;
    } cases[] = {
        {"signed in", QStringLiteral(R"({"hasLogin":true,"user":1})"), true, {}},
        {"both markers count as signed in", QStringLiteral(R"({"type":"hr","hasLogin":true})"), true, {}},
        {"refused", QStringLiteral(R"({"hasLogin":false})"), false,
         QStringLiteral("ОШИБКА - не удалось авторизоваться с логином me@x.ru")},
        {"marker with a space is not the marker", QStringLiteral(R"({"hasLogin": true})"), false,
         QStringLiteral("ОШИБКА - не удалось авторизоваться с логином me@x.ru")},
        {"HR account", QStringLiteral(R"({"type":"hr"})"), false,
         QStringLiteral("ОШИБКА - Вы авторизуетесь под логином HR, у Вас не будет доступа к контактам в вакансиях!\r\n"
                        "Задайте в парсер логин и пароль СОИСКАТЕЛЯ (с резюме)!\r\n")},
    };
    // The markers are matched as plain text, not as parsed JSON: a space after the colon is enough
    // to turn a sign-in into a refusal. When both markers occur, hasLogin wins over hr.
    for (const Case& c : cases) {
        const kadrum::SignInDecision decision = kadrum::DecideSignIn(c.answer, login);
        EXPECT_EQ(decision.signedIn, c.signedIn) << c.what;
        EXPECT_EQ(decision.refusalLine, c.line) << c.what;
    }
    // An empty answer holds no marker and so is a refusal; the empty login leaves the line ending
    // in a space.
    EXPECT_EQ(kadrum::DecideSignIn({}, {}).refusalLine,
              QStringLiteral("ОШИБКА - не удалось авторизоваться с логином "));
}
