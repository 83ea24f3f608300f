/*
 * Builds the sign-in request body, reads the outcome out of the answer's text, and recognises the
 * sign-in page by its address. Each function works from its arguments alone and keeps no state.
 */
#include "board/sign_in.h"

#include <QUrl>

#include "text/json_string.h"

namespace kadrum {

QByteArray BuildSignInBody(const Account& account)
{
    // Both values are escaped before being joined in: a quote in the password would otherwise end
    // its JSON string early.
    const QString body = QStringLiteral(R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":")")
                         + EscapeJsonString(account.login) + QStringLiteral(R"(","password":")")
                         + EscapeJsonString(account.password) + QStringLiteral(R"("}}})");
    return body.toUtf8();
}

SignInDecision DecideSignIn(const QString& answerText, const QString& login)
{
    // Tested first, so an answer holding both marks counts as signed in. The match is on exact
    // text: a space after the colon would not match.
    if (answerText.contains(QStringLiteral(R"("hasLogin":true)"))) return {true, {}};
    if (answerText.contains(QStringLiteral(R"("type":"hr")"))) {
        return {false,
                QStringLiteral(
                    "ОШИБКА - Вы авторизуетесь под логином HR, у Вас не будет доступа к контактам в вакансиях!\r\n"
                    "Задайте в парсер логин и пароль СОИСКАТЕЛЯ (с резюме)!\r\n")};
    }
    return {false, QStringLiteral("ОШИБКА - не удалось авторизоваться с логином ") + login};
}

bool IsSignInPageAddress(const QString& address)
{
    // Only the path counts, so a login path inside the query does not match.
    const QString path = QUrl(address).path();
    return path.startsWith(QLatin1String("/user/login/")) || path.startsWith(QLatin1String("/auth/login/"));
}

}  // namespace kadrum
