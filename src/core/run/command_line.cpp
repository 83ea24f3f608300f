#include "run/command_line.h"

#include "board/search_paging.h"
#include "files/results_reader.h"
#include "text/scrape_error.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace kadrum {
namespace {

constexpr int kLongestPauseSeconds = 24 * 3600;

// One option of the table: which programs take it, and its line of the help text.
struct OptionSpec {
    QStringList names;
    QString valueName;  // empty: a switch
    QString description;
    bool window;
    bool console;
};

const QList<OptionSpec>& Options()
{
    static const QList<OptionSpec> options = {
        {{QStringLiteral("site")},
         QStringLiteral("BASE"),
         QStringLiteral("адрес сайта (по умолчанию %1)").arg(kDefaultSiteBaseAddress),
         true,
         true},
        {{QStringLiteral("ca-file")},
         QStringLiteral("PEM"),
         QStringLiteral("проверять сертификат сайта по этим корневым сертификатам"),
         true,
         true},
        {{QStringLiteral("retry-pause")},
         QStringLiteral("SECONDS"),
         QStringLiteral("пауза после ошибки, в секундах (по умолчанию 30; 0 - без паузы)"),
         true,
         true},
        {{QStringLiteral("out-dir")},
         QStringLiteral("DIR"),
         QStringLiteral("папка для файлов результатов и лога (по умолчанию папка программы)"),
         true,
         true},
        {{QStringLiteral("open")}, {}, QStringLiteral("открыть файл результатов программой по умолчанию"), false, true},
        {{QStringLiteral("demo")},
         {},
         QStringLiteral("работать со встроенным демонстрационным сайтом (вместо --site и --ca-file); "
                        "без account.txt входить с его учётной записью demo@example.org"),
         true,
         true},
        {{QStringLiteral("resume")},
         QStringLiteral("FILE"),
         QStringLiteral("продолжить сбор: строки этого файла результатов (partial-results-....csv) идут первыми, их "
                        "вакансии не загружаются снова"),
         true,
         true},
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("эта справка"), true, true},
        {{QStringLiteral("version")}, {}, QStringLiteral("версия программы"), true, true},
    };
    return options;
}

bool Takes(Program program, const OptionSpec& option)
{
    return program == Program::Window ? option.window : option.console;
}

QString ProgramName(Program program)
{
    return program == Program::Window ? QStringLiteral("kadrum") : QStringLiteral("kadrum-cli");
}

QString Spelled(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// "--site BASE", "-h, --help".
QString OptionSynopsis(const OptionSpec& option)
{
    QStringList spelled;
    for (const QString& name : option.names) spelled.append(Spelled(name));
    QString text = spelled.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty()) text += u' ' + option.valueName;
    return text;
}

QString HelpText(Program program)
{
    QString usage = QStringLiteral("Использование: ") + ProgramName(program);
    for (const OptionSpec& option : Options()) {
        if (Takes(program, option) && option.names.first() != u"h" && option.names.first() != u"version")
            usage += QStringLiteral(" [") + OptionSynopsis(option) + u']';
    }
    QString text;
    if (program == Program::Console) {
        text = usage
               + QStringLiteral(
                   " [URL]\n\n"
                   "Собирает все вакансии поиска на Kadrum в файл results-YYYYMMDDhhmmss.csv.\n"
                   "Учётная запись соискателя читается из account.txt в текущей папке (строки login=... и "
                   "password=...).\n\n"
                   "  URL                   адрес страницы со списком вакансий (скопируйте из адресной строки "
                   "браузера)\n");
    } else {
        text = usage
               + QStringLiteral(
                   "\n\n"
                   "Окно парсера вакансий Kadrum. Учётная запись соискателя читается из account.txt в текущей папке\n"
                   "(строки login=... и password=...); файлы результатов и лога пишутся в папку программы или в "
                   "--out-dir.\n\n");
    }
    for (const OptionSpec& option : Options()) {
        if (Takes(program, option))
            text += QStringLiteral("  %1 %2\n").arg(OptionSynopsis(option), -21).arg(option.description);
    }
    return text;
}

CommandLineParse UsageError(Program program, const QString& text)
{
    return {std::nullopt, 2, text + QStringLiteral("\nСправка: ") + ProgramName(program) + QStringLiteral(" --help")};
}

// The checks both programs make on what the parser read.
CommandLineParse Checked(Program program, const QCommandLineParser& parser)
{
    CommandLine line;
    const auto value = [&](const char* name) { return parser.value(QString::fromLatin1(name)); };
    line.site = value("site");
    if (line.site.endsWith(u'/')) line.site.chop(1);
    line.caFile = value("ca-file");
    line.outDir = value("out-dir");
    line.demo = parser.isSet(QStringLiteral("demo"));
    line.open = program == Program::Console && parser.isSet(QStringLiteral("open"));
    line.resumeFile = value("resume");

    if (parser.isSet(QStringLiteral("retry-pause"))) {
        bool ok = false;
        line.retryPauseSeconds = value("retry-pause").toInt(&ok);
        if (!ok || line.retryPauseSeconds < 0 || line.retryPauseSeconds > kLongestPauseSeconds)
            return UsageError(program, QStringLiteral("--retry-pause: нужно число секунд от 0 до 86400"));
    }
    if (!line.site.isEmpty() && !line.site.contains(QStringLiteral("://")))
        return UsageError(program, QStringLiteral("--site: нужен адрес вида https://хост"));
    if (line.demo && !(line.site.isEmpty() && line.caFile.isEmpty()))
        return UsageError(program, QStringLiteral("--demo не сочетается с --site и --ca-file"));

    if (parser.isSet(QStringLiteral("resume"))) {
        try {
            line.resumedRows = ReadResultsFile(line.resumeFile);
        } catch (const ScrapeError& failure) {
            return UsageError(program, QStringLiteral("--resume: ") + failure.message());
        }
    }

    const QStringList positional = parser.positionalArguments();
    if (program == Program::Window) {
        if (!positional.isEmpty())
            return UsageError(program, QStringLiteral("Неизвестный параметр %1").arg(positional.first()));
        return {line, 0, {}};
    }
    if (positional.size() > 1) return UsageError(program, QStringLiteral("Лишний аргумент %1").arg(positional[1]));
    line.url = positional.value(0);
    if (!line.demo && !line.url.contains(QStringLiteral("://"))) {
        const QString base = line.site.isEmpty() ? kDefaultSiteBaseAddress : line.site;
        return {std::nullopt, 2,
                QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ") + base
                    + QStringLiteral("/vakansii/direktor.html")};
    }
    return {line, 0, {}};
}

// The files go beside the program, as users of a portable copy expect; an installed program's
// folder (/usr/bin) is not writable, and there they go to the folder it was started in.
QString DefaultOutputFolder(const QString& programFolder)
{
    return QFileInfo(programFolder).isWritable() ? programFolder : QDir::currentPath();
}

}  // namespace

CommandLineParse ParseCommandLine(Program program, const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionSpec& option : Options()) {
        if (Takes(program, option))
            parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    }
    // The parser wants the program name first.
    const bool parsed = parser.parse(QStringList{ProgramName(program)} + arguments);

    if (parser.isSet(QStringLiteral("help"))) return {std::nullopt, 0, HelpText(program)};
    if (parser.isSet(QStringLiteral("version")))
        return {std::nullopt, 0, ProgramName(program) + QStringLiteral(" " KADRUM_VERSION)};
    if (!parsed) {
        if (!parser.unknownOptionNames().isEmpty())
            return UsageError(
                program, QStringLiteral("Неизвестный параметр %1").arg(Spelled(parser.unknownOptionNames().first())));
        // The one other refusal: an option that takes a value came last, without it.
        const QString last = arguments.isEmpty() ? QString() : arguments.last();
        return UsageError(program, QStringLiteral("Не задано значение для %1").arg(last));
    }
    return Checked(program, parser);
}

RunOptions MakeRunOptions(const CommandLine& line, const QString& programFolder)
{
    RunOptions run;
    if (!line.site.isEmpty()) run.siteBaseAddress = line.site;
    run.http.caFile = line.caFile;
    run.retryPauseMs = line.retryPauseSeconds * 1000;
    run.outputFolder = QDir(line.outDir.isEmpty() ? DefaultOutputFolder(programFolder) : line.outDir).absolutePath();
    run.resumedRows = line.resumedRows;
    return run;
}

}  // namespace kadrum
