/*
 * Turns the argument list into run options, or into a message with an exit status when there is
 * nothing to run. ParseCliArguments walks the list once, left to right, and returns at the first
 * help, version or error it meets. The checks that need the whole line, on the site and the search
 * address, come after the loop.
 */
#include "cli_options.h"

#include "board/search_paging.h"

namespace kadrum {
namespace {

// %1 is filled with the default site address when --help is answered.
const QString kUsage = QStringLiteral(
    "Использование: kadrum-cli [--site BASE] [--ca-file PEM] [--retry-pause SECONDS] [--out-dir DIR] [--open] [--demo] [URL]\n"
    "\n"
    "Собирает все вакансии поиска на Kadrum в файл results-YYYYMMDDhhmmss.csv.\n"
    "Учётная запись соискателя читается из account.txt в текущей папке (строки login=... и password=...).\n"
    "\n"
    "  URL                   адрес страницы со списком вакансий (скопируйте из адресной строки браузера)\n"
    "  --site BASE           адрес сайта (по умолчанию %1)\n"
    "  --ca-file PEM         проверять сертификат сайта по этим корневым сертификатам\n"
    "  --retry-pause SECONDS пауза после ошибки, в секундах (по умолчанию 30; 0 - без паузы)\n"
    "  --out-dir DIR         папка для файлов результатов и лога (по умолчанию папка программы)\n"
    "  --open                открыть файл результатов программой по умолчанию\n"
    "  --demo                собрать вакансии встроенного демонстрационного сайта\n"
    "  -h, --help            эта справка\n"
    "  --version             версия программы\n");

CliParse UsageError(const QString& text)
{
    return {std::nullopt, 2, text + QStringLiteral("\nСправка: kadrum-cli --help")};
}

}  // namespace

CliParse ParseCliArguments(const QStringList& arguments)
{
    CliOptions options;
    bool haveUrl = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Takes the next argument whatever it looks like and moves the loop index past it:
        // "--out-dir --demo" makes "--demo" the folder and leaves demo mode off. False when the
        // option is the last argument.
        const auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) return false;
            target = arguments[++i];
            return true;
        };
        // Answered in place: "--help --bogus" prints the help, while "--bogus --help" is a usage
        // error.
        if (arg == u"-h" || arg == u"--help") return {std::nullopt, 0, kUsage.arg(kDefaultSiteBaseAddress)};
        if (arg == u"--version") return {std::nullopt, 0, QStringLiteral("kadrum-cli " KADRUM_VERSION)};
        if (arg == u"--open") {
            options.open = true;
        } else if (arg == u"--demo") {
            options.demo = true;
        } else if (arg == u"--site" || arg == u"--ca-file" || arg == u"--out-dir") {
            QString& target = arg == u"--site" ? options.site : arg == u"--ca-file" ? options.caFile : options.outDir;
            if (!value(target)) return UsageError(QStringLiteral("Не задано значение для %1").arg(arg));
        } else if (arg == u"--retry-pause") {
            QString text;
            bool ok = false;
            // ok stays false when the value is missing, so a missing value and a non-number end in
            // the same message. 86400 itself is accepted, 86401 is not.
            const int seconds = value(text) ? text.toInt(&ok) : 0;
            if (!ok || seconds < 0 || seconds > 24 * 3600) {
                return UsageError(QStringLiteral("--retry-pause: нужно число секунд от 0 до 86400"));
            }
            options.retryPauseSeconds = seconds;
        } else if (arg.startsWith(u"--")) {
            return UsageError(QStringLiteral("Неизвестный параметр %1").arg(arg));
        } else if (!haveUrl) {
            options.url = arg;
            // A flag of its own rather than a test for an empty url, so that an empty argument
            // also counts as the address and a second one is refused.
            haveUrl = true;
        } else {
            return UsageError(QStringLiteral("Лишний аргумент %1").arg(arg));
        }
    }
    // Only one slash is cut, which keeps the example address below from getting a double slash.
    if (options.site.endsWith(u'/')) options.site.chop(1);
    // A missing address is an empty string and fails here too. A single-dash word such as "-x" was
    // taken for the address above and is also caught here.
    if (!options.demo && !options.url.contains(QStringLiteral("://"))) {
        const QString base = options.site.isEmpty() ? kDefaultSiteBaseAddress : options.site;
        return {std::nullopt, 2,
                QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ") + base
                    + QStringLiteral("/vakansii/direktor.html")};
    }
    return {options, 0, {}};
}

}  // namespace kadrum
