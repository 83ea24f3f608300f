/*
 * Turns the arguments into a CommandLine and that into RunOptions, or into a text to print with an
 * exit code. Nothing here prints or exits: a refusal goes back to the caller as a value. The work
 * is done in passes over the table of CommandLineOptions(): ParseCommandLine runs the answer, read
 * and check hooks, MakeRunOptions the apply hooks and ReadCommandLineFiles the load hooks. The
 * Check functions come after these, as they look at the folders and paths that the hooks have put
 * into RunOptions.
 */
#include "run/command_line.h"

#include "board/search_paging.h"
#include "files/account_file.h"
#include "files/output_folder.h"
#include "files/vacancy_history.h"
#include "run/command_line_options.h"
#include "run/search_list.h"

#include <QCommandLineParser>
#include <QDir>

namespace kadrum {
namespace {

constexpr int kUsageErrorExitCode = 2;

CommandLineParse UsageError(Program program, const QString& text)
{
    return {std::nullopt, kUsageErrorExitCode,
            text + QStringLiteral("\nСправка: ") + ProgramName(program) + QStringLiteral(" --help")};
}

// What the parser could not take: an unknown option, or one that takes a value and came last, without it.
CommandLineParse Refused(Program program, const QCommandLineParser& parser, const QStringList& arguments)
{
    // The parser gives unknown names without their dashes, so Spelled puts them back: "x" is shown
    // as -x, "foo" as --foo. Only the first one is named.
    if (!parser.unknownOptionNames().isEmpty())
        return UsageError(program,
                          QStringLiteral("Неизвестный параметр %1").arg(Spelled(parser.unknownOptionNames().first())));
    const QString last = arguments.isEmpty() ? QString() : arguments.last();
    return UsageError(program, QStringLiteral("Не задано значение для %1").arg(last));
}

// The search addresses of kadrum-cli, or of the window, which takes none.
CommandLineParse WithAddresses(Program program, CommandLine line, const QStringList& positional)
{
    if (program == Program::Window) {
        if (!positional.isEmpty())
            return UsageError(program, QStringLiteral("Неизвестный параметр %1").arg(positional.first()));
        return {line, 0, {}};
    }
    line.urls = positional + line.urls;  // the arguments first, then the addresses of --searches
    if (line.listsRuns) {
        // By now urls holds the addresses of --searches too, so --runs refuses those as well as
        // typed ones. This branch comes before the tests below because a listing needs no address.
        if (!line.urls.isEmpty()) return UsageError(program, QStringLiteral("--runs не сочетается с адресами поиска"));
        return {line, 0, {}};
    }
    const QString site = line.site.isEmpty() ? kDefaultSiteBaseAddress : line.site;
    if (!line.demo && !HasWebAddress(line.urls)) {
        return {std::nullopt, kUsageErrorExitCode,
                QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ") + site
                    + QStringLiteral("/vakansii/direktor.html")};
    }
    // The demo board's site is known only once it runs; its own search is on it. An address
    // refused beside others is named in the run's log.
    if (!line.demo) {
        // Only whether a search is left matters here; the list itself is dropped. With two
        // addresses of which one is refused the parse succeeds; with both refused the user gets
        // both reasons, one a line.
        if (const SearchList list = MakeSearchList(line.urls, site); list.searches.isEmpty())
            return UsageError(program, list.refusals.join(u'\n'));
    }
    return {line, 0, {}};
}

// The files go beside the program, as users of a portable copy expect; an installed program's
// folder (/usr/bin, Program Files) does not take them, and there they go to the folder it was
// started in.
QString DefaultOutputFolder(const QString& programFolder)
{
    return FolderTakesFiles(programFolder) ? programFolder : QDir::currentPath();
}

}  // namespace

CommandLineParse ParseCommandLine(Program program, const QStringList& arguments)
{
    // parse() is used and not process(), which would print the error and end the program by
    // itself; here the caller has to get the text and the exit code.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const CommandLineOption& option : CommandLineOptions()) {
        // An option the program does not take is left unregistered, so the parser reports it as
        // unknown: "kadrum --runs" fails that way.
        if (Takes(program, option))
            parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    }
    // The parser wants the program name first.
    const bool parsed = parser.parse(QStringList{ProgramName(program)} + arguments);

    // Help and version answer even a command line that is wrong otherwise.
    for (const CommandLineOption& option : CommandLineOptions()) {
        // Takes is asked before isSet, as the parser knows only the options registered above. One
        // name is enough: isSet("h") is also true for --help.
        if (option.answer && Takes(program, option) && parser.isSet(option.names.first()))
            return {std::nullopt, 0, option.answer(program)};
    }
    if (!parsed) return Refused(program, parser, arguments);

    CommandLine line;
    for (const CommandLineOption& option : CommandLineOptions()) {
        // An option that was not given is passed over, so its default in CommandLine stands, such
        // as the 30 seconds of the pause. Of an option given twice, value() returns the last
        // value.
        if (!option.read || !Takes(program, option) || !parser.isSet(option.names.first())) continue;
        const QString refusal = option.read(parser.value(option.names.first()), line);
        if (!refusal.isEmpty()) return UsageError(program, Spelled(option) + QStringLiteral(": ") + refusal);
    }
    // A second loop, because a check may compare fields of several options, and these are complete
    // only after the loop above, whatever order the user typed them in.
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (!option.check || !Takes(program, option)) continue;
        const QString refusal = option.check(line);
        if (!refusal.isEmpty()) return UsageError(program, refusal);
    }
    return WithAddresses(program, line, parser.positionalArguments());
}

std::optional<QString> AnswerAskedFor(Program program, const QStringList& arguments)
{
    // Whole arguments are compared without a parser, and the first match decides: "--version
    // --help" gives the version. ParseCommandLine goes by the order of the table instead.
    for (const QString& argument : arguments) {
        for (const CommandLineOption& option : CommandLineOptions()) {
            if (!option.answer || !Takes(program, option)) continue;
            for (const QString& name : option.names) {
                if (argument == Spelled(name)) return option.answer(program);
            }
        }
    }
    return std::nullopt;
}

RunOptions MakeRunOptions(const CommandLine& line, const QString& programFolder)
{
    RunOptions run;
    // Set before the apply hooks run, because the one of --out-dir overwrites it; after them it
    // would undo the user's choice.
    run.outputFolder = QDir(DefaultOutputFolder(programFolder)).absolutePath();
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (option.apply) option.apply(line, run);
    }
    return run;
}

std::optional<CommandLineParse> ReadCommandLineFiles(Program program, const CommandLine& line, RunOptions& run)
{
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (!option.load || !Takes(program, option)) continue;
        // The hook runs whether or not the option was given, so it has to cope with an empty field
        // itself. The first refusal ends the loop, and later files are not read.
        const QString refusal = option.load(line, run);
        if (!refusal.isEmpty()) return UsageError(program, Spelled(option) + QStringLiteral(": ") + refusal);
    }
    return std::nullopt;
}

std::optional<CommandLineParse> CheckOutputFolder(Program program, const RunOptions& run)
{
    const QString problem = PrepareOutputFolder(run.outputFolder);
    if (problem.isEmpty()) return std::nullopt;
    return UsageError(program, problem);
}

QStringList AccountFileProblems(const RunOptions& run)
{
    if (run.accountWhenFileMissing) return {};
    AccountReading reading = ReadAccountFile(run.accountFolder);
    // The empty login is added only when the reading has no notes of its own, so that a file
    // already reported as faulty does not get a second complaint that merely follows from the
    // first.
    if (reading.notes.isEmpty() && reading.account.login.isEmpty())
        reading.notes.append(QStringLiteral("В файле account.txt пустой логин"));
    return reading.notes;
}

std::optional<CommandLineParse> CheckAccountFile(Program program, const CommandLine& line, const RunOptions& run)
{
    if (line.demo) return std::nullopt;
    const QStringList problems = AccountFileProblems(run);
    if (problems.isEmpty()) return std::nullopt;
    return UsageError(program, problems.join(u'\n')
                                   + QStringLiteral("\nУчётная запись соискателя читается из %1: строки login=... и "
                                                    "password=...")
                                         .arg(QDir::toNativeSeparators(AccountFilePath(run.accountFolder))));
}

std::optional<CommandLineParse> CheckHistoryFile(Program program, const RunOptions& run)
{
    // The history is opened only as a test: the object lives no longer than this statement, and
    // the caller gets nothing of it but the error.
    if (const auto history = VacancyHistory::Open(run.HistoryPath()); !history)
        return UsageError(program, history.Error().message);
    return std::nullopt;
}

}  // namespace kadrum
