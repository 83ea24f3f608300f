/*
 * Reads the window's arguments into WindowOptions, or gives a text to show instead. One pass over
 * the list collects the values and refuses unknown or incomplete options; the checks on the site
 * and on options that exclude each other follow once everything is read, so the order of options
 * does not matter to them. A refusal carries the number 2, help and version 0.
 */
#include "window_options.h"

#include "board/search_paging.h"

namespace kadrum {
namespace {

const QString kUsage = QStringLiteral(
    "Использование: kadrum [--site BASE] [--ca-file PEM] [--retry-pause SECONDS] [--out-dir DIR] [--demo]\n"
    "\n"
    "Окно парсера вакансий Kadrum. Учётная запись соискателя читается из account.txt в текущей папке\n"
    "(строки login=... и password=...); файлы результатов и лога пишутся в папку программы или в --out-dir.\n"
    "\n"
    "  --site BASE           адрес сайта (по умолчанию %1)\n"
    "  --ca-file PEM         проверять сертификат сайта по этим корневым сертификатам\n"
    "  --retry-pause SECONDS пауза после ошибки, в секундах (по умолчанию 30; 0 - без паузы)\n"
    "  --out-dir DIR         папка для файлов результатов и лога (по умолчанию папка программы)\n"
    "  --demo                работать со встроенным демонстрационным сайтом (вместо --site и --ca-file)\n"
    "  -h, --help            эта справка\n"
    "  --version             версия программы\n");

WindowArgsParse UsageError(const QString& text)
{
    return {std::nullopt, 2, text + QStringLiteral("\nСправка: kadrum --help")};
}

}  // namespace

WindowArgsParse ParseWindowArguments(const QStringList& arguments)
{
    WindowOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Help and version answer at once: what follows them is not looked at, but a mistake
        // before them is reported first.
        if (arg == u"-h" || arg == u"--help") return {std::nullopt, 0, kUsage.arg(kDefaultSiteBaseAddress)};
        if (arg == u"--version") return {std::nullopt, 0, QStringLiteral("kadrum " KADRUM_VERSION)};
        if (arg == u"--demo") {
            options.demo = true;
        } else if (arg == u"--site" || arg == u"--ca-file" || arg == u"--out-dir") {
            // The value is the next argument, whatever it looks like, and stepping past it keeps
            // it from being read as an option. When an option is repeated the last value stays.
            if (!hasValue) return UsageError(QStringLiteral("Не задано значение для %1").arg(arg));
            (arg == u"--site" ? options.site : arg == u"--ca-file" ? options.caFile : options.outDir) = arguments[++i];
        } else if (arg == u"--retry-pause") {
            bool ok = false;
            // Without a value ok stays false, so a missing value, a word and a number out of range
            // share one message. The upper limit is a day, 86400 seconds.
            const int seconds = hasValue ? arguments[++i].toInt(&ok) : 0;
            if (!ok || seconds < 0 || seconds > 24 * 3600) {
                return UsageError(QStringLiteral("--retry-pause: нужно число секунд от 0 до 86400"));
            }
            options.retryPauseSeconds = seconds;
        } else {
            return UsageError(QStringLiteral("Неизвестный параметр %1").arg(arg));
        }
    }
    if (options.site.endsWith(u'/')) options.site.chop(1);
    // An empty site passes, as it means that none was given.
    if (!options.site.isEmpty() && !options.site.contains(QStringLiteral("://"))) {
        return UsageError(QStringLiteral("--site: нужен адрес вида https://хост"));
    }
    if (options.demo && !(options.site.isEmpty() && options.caFile.isEmpty())) {
        return UsageError(QStringLiteral("--demo не сочетается с --site и --ca-file"));
    }
    return {options, 0, {}};
}

}  // namespace kadrum
