#include "board/sign_in.h"

namespace kadrum {

QString EscapeJsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out;
}

QByteArray BuildSignInBody(const Account& account)
{
    const QString body = QStringLiteral(R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":")")
                         + EscapeJsonString(account.login) + QStringLiteral(R"(","password":")")
                         + EscapeJsonString(account.password) + QStringLiteral(R"("}}})");
    return body.toUtf8();
}

SignInDecision DecideSignIn(const QString& answerText, const QString& login)
{
    if (answerText.contains(QStringLiteral(R"("hasLogin":true)"))) return {true, {}};
    if (answerText.contains(QStringLiteral(R"("type":"hr")"))) {
        return {false,
                QStringLiteral(
                    "ОШИБКА - Вы авторизуетесь под логином HR, у Вас не будет доступа к контактам в вакансиях!\r\n"
                    "Задайте в парсер логин и пароль СОИСКАТЕЛЯ (с резюме)!\r\n")};
    }
    return {false, QStringLiteral("ОШИБКА - не удалось авторизоваться с логином ") + login};
}

}  // namespace kadrum
