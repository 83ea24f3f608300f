/*
 * Holds the table of command-line options and the small functions that spell them for the parser,
 * the help text and the errors. An entry carries its names and its hooks, and the code that parses
 * the command line and builds the run walks the table once for each kind of hook. Values travel in
 * two steps: read stores them in CommandLine, then apply or load carries them into RunOptions. A
 * switch without either of these, such as --open, stays in CommandLine alone. The order of the
 * entries matters, as it sets the order of the help lines and which of several errors is reported
 * first.
 */
#include "run/command_line_options.h"

#include "board/search_paging.h"
#include "board/settings_checks.h"
#include "files/results_reader.h"
#include "files/searches_file.h"
#include "run/command_line_help.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

// 86400 seconds, a number that the error text of --retry-pause repeats and that has to change with
// it. The apply hook multiplies by 1000 in an int: 86,400,000 fits, while a limit above 2,147,483
// seconds could overflow.
constexpr int kLongestPauseSeconds = 24 * 3600;

const QList<CommandLineOption>& CommandLineOptions()
{
    // Built once, on the first call. The hooks are plain function pointers, so a lambda here
    // cannot capture anything, and the fields must be named in the order the struct declares them.
    // HelpText walks this same list, so its entry stores only the address: calling it during the
    // construction would enter the initialisation again.
    static const QList<CommandLineOption> options = {
        {
            .names = {QStringLiteral("site")},
            .valueName = QStringLiteral("BASE"),
            .description = QStringLiteral("адрес сайта (по умолчанию %1)").arg(kDefaultSiteBaseAddress),
            .read = [](const QString& value, CommandLine& line) -> QString {
                line.site = value;
                if (line.site.endsWith(u'/')) line.site.chop(1);
                return {};
            },
            // Checked once every option is read, so that a wrong pause is the error reported first.
            .check = [](const CommandLine& line) -> QString {
                // Empty means that the built-in address is used, and there is nothing to check.
                if (line.site.isEmpty()) return {};
                // Tested before SiteAddressProblem so that a bare host such as "localhost:8080"
                // gets a message that shows the form wanted.
                if (!line.site.contains(QStringLiteral("://")))
                    return QStringLiteral("--site: нужен адрес вида https://хост");
                // Waiting cannot mend a wrong site: it is refused before any request.
                if (const QString problem = SiteAddressProblem(line.site); !problem.isEmpty())
                    return QStringLiteral("--site: ") + problem;
                return {};
            },
            .apply =
                [](const CommandLine& line, RunOptions& run) {
                    // Without --site the address that RunOptions starts with is left alone.
                    if (!line.site.isEmpty()) run.siteBaseAddress = line.site;
                },
        },
        {
            .names = {QStringLiteral("ca-file")},
            .valueName = QStringLiteral("PEM"),
            .description = QStringLiteral("проверять сертификат сайта по этим корневым сертификатам"),
            .read = [](const QString& value, CommandLine& line) -> QString {
                // Kept as typed; unlike the paths of --out-dir and --history it is not made
                // absolute later.
                line.caFile = value;
                return {};
            },
            .apply = [](const CommandLine& line, RunOptions& run) { run.http.caFile = line.caFile; },
            // A file that cannot be read fails every request alike: refused before the first.
            .load = [](const CommandLine& line, RunOptions&) -> QString { return CaFileProblem(line.caFile); },
        },
        {
            .names = {QStringLiteral("retry-pause")},
            .valueName = QStringLiteral("SECONDS"),
            .description = QStringLiteral("пауза после ошибки, в секундах (по умолчанию 30; 0 - без паузы)"),
            .read = [](const QString& value, CommandLine& line) -> QString {
                bool ok = false;
                // toInt gives 0 for text that is no number, and 0 is a valid pause, so only ok
                // tells "abc" from "0". The field is overwritten even when the value is refused,
                // which does no harm as ParseCommandLine then returns no CommandLine.
                line.retryPauseSeconds = value.toInt(&ok);
                // Both ends are allowed: 0 and 86400 pass, -1 and 86401 are refused.
                if (ok && line.retryPauseSeconds >= 0 && line.retryPauseSeconds <= kLongestPauseSeconds) return {};
                return QStringLiteral("нужно число секунд от 0 до 86400");
            },
            .apply = [](const CommandLine& line, RunOptions& run) { run.retryPauseMs = line.retryPauseSeconds * 1000; },
        },
        {
            .names = {QStringLiteral("out-dir")},
            .valueName = QStringLiteral("DIR"),
            .description = QStringLiteral("папка для файлов результатов и лога (по умолчанию папка программы)"),
            .read = [](const QString& value, CommandLine& line) -> QString {
                line.outDir = value;
                return {};
            },
            .apply =
                [](const CommandLine& line, RunOptions& run) {
                    // Replaces the default folder that MakeRunOptions has set. A relative path is
                    // resolved against the current folder at this moment: "out" given in /home/u
                    // becomes /home/u/out.
                    if (!line.outDir.isEmpty()) run.outputFolder = QDir(line.outDir).absolutePath();
                },
        },
        {
            .names = {QStringLiteral("open")},
            .description = QStringLiteral("открыть файл результатов программой по умолчанию"),
            .window = false,
            .read = [](const QString&, CommandLine& line) -> QString {
                line.open = true;
                return {};
            },
        },
        {
            .names = {QStringLiteral("demo")},
            .description = QStringLiteral("работать со встроенным демонстрационным сайтом (вместо --site и --ca-file); "
                                          "без account.txt входить с его учётной записью demo@example.org"),
            .read = [](const QString&, CommandLine& line) -> QString {
                line.demo = true;
                return {};
            },
            .check = [](const CommandLine& line) -> QString {
                // Either of the two options is enough for a refusal. The check of --site stands
                // earlier in the table, so "--demo --site localhost" is told about the malformed
                // address and not about the combination.
                if (!line.demo || (line.site.isEmpty() && line.caFile.isEmpty())) return {};
                return QStringLiteral("--demo не сочетается с --site и --ca-file");
            },
        },
        {
            .names = {QStringLiteral("resume")},
            .valueName = QStringLiteral("FILE"),
            .description = QStringLiteral("продолжить сбор: строки этого файла результатов (partial-results-....csv) "
                                          "идут первыми, их вакансии не загружаются снова"),
            .read = [](const QString& value, CommandLine& line) -> QString {
                // An optional rather than an empty text marks the option as not given, so an empty
                // value still reaches the load hook as a file name.
                line.resumeFile = value;
                return {};
            },
            .load = [](const CommandLine& line, RunOptions& run) -> QString {
                if (!line.resumeFile) return {};
                Result<QList<VacancyRow>> rows = ReadResultsFile(*line.resumeFile);
                // On failure the run is left as it was: rows and file name are set only after the
                // whole file has been read.
                if (!rows) return rows.Error().message;
                // Moved rather than copied, as a results file may hold many rows.
                run.resumedRows = std::move(rows).Value();
                run.resumedFrom = QFileInfo(*line.resumeFile).absoluteFilePath();
                return {};
            },
        },
        {
            .names = {QStringLiteral("history")},
            .valueName = QStringLiteral("FILE"),
            .description = QStringLiteral("файл истории собранных вакансий (по умолчанию kadrum-history.sqlite "
                                          "в папке результатов)"),
            .read = [](const QString& value, CommandLine& line) -> QString {
                line.historyFile = value;
                return {};
            },
            .apply =
                [](const CommandLine& line, RunOptions& run) {
                    // QDir only turns the text into an absolute path here; the path need not exist
                    // or be a folder, so it serves for a history file that is yet to be made.
                    if (!line.historyFile.isEmpty()) run.historyFile = QDir(line.historyFile).absolutePath();
                },
        },
        {
            .names = {QStringLiteral("only-new")},
            .description = QStringLiteral("загружать только вакансии, которых ещё нет в истории"),
            .read = [](const QString&, CommandLine& line) -> QString {
                line.onlyNew = true;
                return {};
            },
            .apply = [](const CommandLine& line, RunOptions& run) { run.onlyNew = line.onlyNew; },
        },
        {
            .names = {QStringLiteral("scheduled")},
            .description = QStringLiteral("отметить сбор в истории как сбор по расписанию (так его запускает "
                                          "ежедневное расписание, и окно показывает его итог)"),
            .window = false,
            .read = [](const QString&, CommandLine& line) -> QString {
                // The window does not take this switch, so for a line parsed there the apply hook
                // passes on false.
                line.scheduled = true;
                return {};
            },
            .apply = [](const CommandLine& line, RunOptions& run) { run.scheduled = line.scheduled; },
        },
        {
            .names = {QStringLiteral("runs")},
            .description = QStringLiteral("показать последние сборы из истории (по строке на сбор, новые первыми; "
                                          "столбцы через табуляцию: начало, конец, итог, собрано, в файле "
                                          "результатов, файл результатов, частичный файл, поиски) и выйти"),
            .window = false,
            .read = [](const QString&, CommandLine& line) -> QString {
                // WithAddresses acts on this flag: it drops the demand for a search address and
                // refuses any that was given.
                line.listsRuns = true;
                return {};
            },
        },
        {
            .names = {QStringLiteral("searches")},
            .valueName = QStringLiteral("FILE"),
            .description = QStringLiteral("собрать и поиски из этого файла (UTF-8, по адресу в строке; пустые строки "
                                          "и строки с # в начале пропускаются)"),
            .window = false,
            // Read while parsing: its addresses are arguments kept in a file, checked with the others.
            .read = [](const QString& value, CommandLine& line) -> QString {
                Result<QStringList> urls = ReadSearchesFile(value);
                if (!urls) return urls.Error().message;
                // Assigned and not appended: nothing has filled urls before, since WithAddresses
                // puts the typed addresses in front only after all the read hooks. It also needs
                // these addresses before ParseCommandLine returns, which is too early for a load
                // hook.
                line.urls = std::move(urls).Value();
                return {};
            },
        },
        {
            .names = {QStringLiteral("h"), QStringLiteral("help")},
            .description = QStringLiteral("эта справка"),
            .answer = &HelpText,
        },
        {
            .names = {QStringLiteral("version")},
            .description = QStringLiteral("версия программы"),
            .answer = [](Program program) { return ProgramName(program) + QStringLiteral(" " KADRUM_VERSION); },
        },
    };
    return options;
}

bool Takes(Program program, const CommandLineOption& option)
{
    return program == Program::Window ? option.window : option.console;
}

QString ProgramName(Program program)
{
    return program == Program::Window ? QStringLiteral("kadrum") : QStringLiteral("kadrum-cli");
}

// Expects the bare name, without dashes, as the table and the parser's unknownOptionNames() have
// it.
QString Spelled(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// Takes the last name, so an entry with a short and a long form must list the long one last: {"h",
// "help"} gives --help. The list must not be empty.
QString Spelled(const CommandLineOption& option) { return Spelled(option.names.last()); }

QString OptionSynopsis(const CommandLineOption& option)
{
    QStringList spelled;
    for (const QString& name : option.names) spelled.append(Spelled(name));
    QString text = spelled.join(QStringLiteral(", "));
    // The value name is added once, after all the spellings, and a switch gets none.
    if (!option.valueName.isEmpty()) text += u' ' + option.valueName;
    return text;
}

}  // namespace kadrum
