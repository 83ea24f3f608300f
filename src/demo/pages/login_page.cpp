/*
 * Returns the sign-in page as one constant string that depends on no argument or state, so every
 * call gives the same text.
 */
#include "page_builder.h"

namespace kadrum::pages {

// The scraper reads nothing from this page; it only has to look like the board's sign-in form.
QString LoginPage()
{
    // The adjacent pieces are joined into one literal when compiled, so the page has a line feed
    // only where a piece spells one out; the split password input, the "remember" label and the
    // state script each stay on one line. The form posts the fields "login" and "password", and
    // "remember" as "on" while ticked, since the checkbox has no value of its own. The script at
    // the end carries the same kind of APP_STATE object as the search page, here with the route
    // "login" and hasLogin false.
    return QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"ru\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>Вход в личный кабинет — Кадрум</title>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<link rel=\"stylesheet\" href=\"/static/css/auth.4f1c2a.css\">\n"
        "</head>\n"
        "<body class=\"auth-page\">\n"
        "<header class=\"auth-header\"><a href=\"/\" class=\"auth-logo\">Кадрум</a></header>\n"
        "<main class=\"auth-main\">\n"
        "<h1 class=\"auth-title\">Вход в личный кабинет</h1>\n"
        "<p class=\"auth-hint\">Соискателям: войдите, чтобы видеть контакты работодателей.</p>\n"
        "<form class=\"auth-form\" method=\"post\" action=\"/jsapi3/0.1/nodejsauth/\">\n"
        "<label for=\"login\">Телефон или электронная почта</label>\n"
        "<input id=\"login\" name=\"login\" type=\"text\" autocomplete=\"username\" required>\n"
        "<label for=\"password\">Пароль</label>\n"
        "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" "
        "required>\n"
        "<label class=\"auth-remember\"><input type=\"checkbox\" name=\"remember\" checked> "
        "Запомнить меня</label>\n"
        "<button type=\"submit\" class=\"auth-submit\">Войти</button>\n"
        "</form>\n"
        "<ul class=\"auth-links\">\n"
        "<li><a href=\"/user/restore/\">Забыли пароль?</a></li>\n"
        "<li><a href=\"/user/register/\">Регистрация соискателя</a></li>\n"
        "<li><a href=\"/clients/register/\">Регистрация работодателя</a></li>\n"
        "</ul>\n"
        "</main>\n"
        "<footer class=\"auth-footer\">© Кадрум. Работа для всех.</footer>\n"
        "<script>window.APP_STATE={\"pageInfo\":{\"routeName\":\"login\",\"routeParams\":{}},"
        "\"user\":{\"hasLogin\":false}};</script>\n"
        "</body>\n"
        "</html>\n");
}

}  // namespace kadrum::pages
