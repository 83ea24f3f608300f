// The one command line of the window and of kadrum-cli: what each argument list gives, and what a
// usage error says.
#include "files/results_file.h"
#include "files/vacancy_history.h"
#include "run/command_line.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using kadrum::CommandLine;
using kadrum::CommandLineParse;
using kadrum::ParseCommandLine;
using kadrum::Program;

namespace {

// An address on the site used when --site is absent, so the cases can pass it without naming a
// site. It is also the example that the "no address" message prints for that site, which is why
// the usage-error tables spell out the same text.
const QString kUrl = QStringLiteral("https://www.kadrum.ru/vakansii/direktor.html");

// Compares the options member by member with EXPECT rather than ASSERT, so one failing case shows
// each member that differs, and `what` names the case. A member without a line here is not
// compared by the table test: a new option needs a line of its own or a separate test, as
// resumeFile has below.
void ExpectSameOptions(const CommandLine& got, const CommandLine& expected, const char* what)
{
    EXPECT_EQ(got.urls, expected.urls) << what;
    EXPECT_EQ(got.site, expected.site) << what;
    EXPECT_EQ(got.caFile, expected.caFile) << what;
    EXPECT_EQ(got.retryPauseSeconds, expected.retryPauseSeconds) << what;
    EXPECT_EQ(got.outDir, expected.outDir) << what;
    EXPECT_EQ(got.open, expected.open) << what;
    EXPECT_EQ(got.demo, expected.demo) << what;
    EXPECT_EQ(got.historyFile, expected.historyFile) << what;
    EXPECT_EQ(got.onlyNew, expected.onlyNew) << what;
    EXPECT_EQ(got.listsRuns, expected.listsRuns) << what;
}

// The default options with what `change` sets.
template <class Change>
CommandLine With(Change change)
{
    // Starting from a default-constructed object makes each expectation cover the untouched
    // members too: a case that names only `demo` also demands that the pause, the site and the
    // rest stay at their defaults.
    CommandLine options;
    change(options);
    return options;
}

// Each row pairs an argument list with the complete options it must give. The rows cover both
// programs, options on either side of the address, and the argument lists that are accepted
// without an address.
TEST(CommandLine, AcceptedOnesGiveTheOptions)
{
    struct Case {
        const char* what;
        Program program;
        QStringList arguments;
        CommandLine expected;
    };
    const Case cases[] = {
        {"the address alone", Program::Console, {kUrl}, With([](auto& o) { o.urls = {kUrl}; })},
        {"every option before the address",
         Program::Console,
         {"--site", "https://127.0.0.1:8443/", "--ca-file", "/tmp/ca.pem", "--retry-pause", "0", "--out-dir", "out",
          "--open", "https://127.0.0.1:8443/vakansii/direktor.html"},
         With([](auto& o) {
             o.urls = {"https://127.0.0.1:8443/vakansii/direktor.html"};  // on the site given
             o.site = "https://127.0.0.1:8443";                           // the trailing slash goes
             o.caFile = "/tmp/ca.pem";
             // Zero is the lowest pause accepted; -1 is refused in the usage-error table below.
             o.retryPauseSeconds = 0;
             o.outDir = "out";
             o.open = true;
         })},
        {"options after the address", Program::Console, {kUrl, "--retry-pause", "86400"}, With([](auto& o) {
             o.urls = {kUrl};
             // The highest pause accepted: 24 * 3600 = 86400 seconds, one full day. The
             // usage-error table holds the neighbour, 86401, which is refused, so the two rows
             // together fix the limit as inclusive.
             o.retryPauseSeconds = 86400;
         })},
        {"--demo needs no address", Program::Console, {"--demo"}, With([](auto& o) { o.demo = true; })},
        {"the history and only the new cards",
         Program::Console,
         {"--history", "h.sqlite", "--only-new", kUrl},
         With([](auto& o) {
             o.urls = {kUrl};
             o.historyFile = "h.sqlite";
             // --only-new takes no value: the argument after it here is still read as the address.
             o.onlyNew = true;
         })},
        {"the window's history", Program::Window, {"--only-new", "--history", "/tmp/h.sqlite"}, With([](auto& o) {
             o.historyFile = "/tmp/h.sqlite";
             o.onlyNew = true;
         })},
        {"the runs of a history, no address needed",
         Program::Console,
         {"--runs", "--history", "h.sqlite"},
         With([](auto& o) {
             // With --runs the list of addresses stays empty and that is no error, as with --demo.
             // Giving an address as well is refused in the usage-error table.
             o.listsRuns = true;
             o.historyFile = "h.sqlite";
         })},
        {"the window without arguments", Program::Window, {}, CommandLine{}},
        {"the window on another site",
         Program::Window,
         {"--site", "https://127.0.0.1:8443/", "--ca-file", "/tmp/ca.pem"},
         With([](auto& o) {
             o.site = "https://127.0.0.1:8443";
             o.caFile = "/tmp/ca.pem";
         })},
        {"the window's pause and folder", Program::Window, {"--retry-pause", "0", "--out-dir", "."}, With([](auto& o) {
             o.retryPauseSeconds = 0;
             // Parsing keeps the folder as it was typed. Turning it into an absolute path is left
             // to MakeRunOptions, tested further down.
             o.outDir = ".";
         })},
        {"the window on the demo board", Program::Window, {"--retry-pause", "86400", "--demo"}, With([](auto& o) {
             o.retryPauseSeconds = 86400;
             o.demo = true;
         })},
    };
    for (const Case& c : cases) {
        const CommandLineParse parse = ParseCommandLine(c.program, c.arguments);
        // ASSERT, not EXPECT, because the next line dereferences the optional, which is undefined
        // behaviour when it is empty. A refused case therefore ends the whole test, and the
        // parser's message is printed to tell why.
        ASSERT_TRUE(parse.options.has_value()) << c.what << ": " << parse.message.toStdString();
        ExpectSameOptions(*parse.options, c.expected, c.what);
    }
}

TEST(CommandLine, UsageErrorsExitWithTwoAndSayWhatIsWrong)
{
    const QString hint = QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ");
    struct Case {
        const char* what;
        Program program;
        QStringList arguments;
        // Only the beginning of the message. What follows, such as the line pointing to the help,
        // is left open here and checked in the tests below.
        QString messageStart;
    } cases[] = {
        {"no address", Program::Console, {}, hint + "https://www.kadrum.ru/vakansii/direktor.html"},
        {"an address without the scheme mark",
         Program::Console,
         {"www.kadrum.ru/vakansii"},
         hint + "https://www.kadrum.ru/vakansii/direktor.html"},
        {"the hint names the chosen site",
         Program::Console,
         {"--site", "https://127.0.0.1:9/", "x"},
         hint + "https://127.0.0.1:9/vakansii/direktor.html"},
        {"an option without its value", Program::Console, {kUrl, "--out-dir"}, "Не задано значение для --out-dir"},
        {"a pause that is no number",
         Program::Console,
         {"--retry-pause", "half", kUrl},
         "--retry-pause: нужно число секунд"},
        {"a negative pause", Program::Console, {"--retry-pause", "-1", kUrl}, "--retry-pause: нужно число секунд"},
        {"a pause of more than a day",
         Program::Console,
         {"--retry-pause", "86401", kUrl},
         "--retry-pause: нужно число секунд"},
        {"an unknown option", Program::Console, {"--fast", kUrl}, "Неизвестный параметр --fast"},
        {"a site without the scheme mark", Program::Console, {"--site", "www.kadrum.ru", kUrl}, "--site: нужен адрес"},
        {"a site over plain http",
         Program::Console,
         {"--site", "http://www.kadrum.ru", "http://www.kadrum.ru/vakansii/"},
         "--site: Сайт должен открываться по https://"},
        {"a site with a path",
         Program::Console,
         {"--site", "https://www.kadrum.ru/x", kUrl},
         "--site: Адрес сайта должен быть вида"},
        {"a search on another site",
         Program::Console,
         {"https://example.org/vakansii/direktor.html"},
         "Адрес поиска не на сайте https://www.kadrum.ru"},
        {"an address the URL parser refuses", Program::Console, {"ftp://x y"}, "Неверный адрес поиска: ftp://x y"},
        {"a search of another scheme",
         Program::Console,
         {"file:///etc/passwd"},
         "Неверный адрес поиска: file:///etc/passwd"},
        {"the window: a site over plain http",
         Program::Window,
         {"--site", "http://127.0.0.1:8443"},
         "--site: Сайт должен"},
        {"the demo board with another site",
         Program::Console,
         {"--demo", "--site", "https://example.org"},
         "--demo не сочетается"},
        {"the demo board with another CA", Program::Console, {"--demo", "--ca-file", "ca.pem"}, "--demo не сочетается"},
        {"the window: --site without its value", Program::Window, {"--site"}, "Не задано значение для --site"},
        {"the window: --ca-file without its value", Program::Window, {"--ca-file"}, "Не задано значение для --ca-file"},
        {"the window: --out-dir without its value", Program::Window, {"--out-dir"}, "Не задано значение для --out-dir"},
        {"the window: a site without the scheme mark",
         Program::Window,
         {"--site", "www.kadrum.ru"},
         "--site: нужен адрес"},
        {"the window: --retry-pause without its value",
         Program::Window,
         {"--retry-pause"},
         "Не задано значение для --retry-pause"},
        {"the window: a negative pause", Program::Window, {"--retry-pause", "-1"}, "--retry-pause: нужно число секунд"},
        {"the window: a pause of more than a day",
         Program::Window,
         {"--retry-pause", "86401"},
         "--retry-pause: нужно число секунд"},
        {"the window: a pause that is no number",
         Program::Window,
         {"--retry-pause", "half"},
         "--retry-pause: нужно число секунд"},
        {"the window: the demo board with another site",
         Program::Window,
         {"--demo", "--site", "https://example.org"},
         "--demo не сочетается"},
        {"the window: an unknown option", Program::Window, {"--frobnicate"}, "Неизвестный параметр --frobnicate"},
        {"the window: --open is kadrum-cli's", Program::Window, {"--open"}, "Неизвестный параметр --open"},
        {"the window: --runs is kadrum-cli's", Program::Window, {"--runs"}, "Неизвестный параметр --runs"},
        {"the runs with an address", Program::Console, {"--runs", kUrl}, "--runs не сочетается с адресами поиска"},
        {"the window takes no address",
         Program::Window,
         {"https://www.kadrum.ru/vakansii/"},
         "Неизвестный параметр https://www.kadrum.ru/vakansii/"},
    };
    for (const Case& c : cases) {
        const CommandLineParse parse = ParseCommandLine(c.program, c.arguments);
        // EXPECT is enough here, since the options are not dereferenced: one wrong row does not
        // hide the results of the others. A usage error is known by two things together, no
        // options and exit code 2; help also gives no options, but with code 0.
        EXPECT_FALSE(parse.options.has_value()) << c.what;
        EXPECT_EQ(parse.exitCode, 2) << c.what;
        EXPECT_TRUE(parse.message.startsWith(c.messageStart)) << c.what << ": " << parse.message.toStdString();
    }
}

// kadrum-cli takes several addresses, as arguments and in the --searches file (UTF-8, one a line,
// blank lines and "#" lines left out), the arguments first. The file is read while parsing: one
// that is missing, unreadable, not UTF-8 or without an address is a usage error. An address that
// cannot be searched is left to the run beside good ones; when all are refused the command line is.
TEST(CommandLine, SeveralAddressesAndTheSearchesFile)
{
    // The folder and the files in it are deleted when this object goes out of scope, so the paths
    // below are good only within the test.
    QTemporaryDir dir;
    // Writes the bytes exactly as given: without QIODevice::Text the line ends are not translated,
    // which matters for the rows that mix "\r\n" and "\n". The QFile is closed, and so flushed,
    // when the lambda returns, before the parser opens the path. The check inside is EXPECT
    // because ASSERT needs a function that returns void.
    const auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    const QString second = QStringLiteral("https://www.kadrum.ru/vakansii/buhgalter.html");
    const QString offSite = QStringLiteral("https://example.org/vakansii/");
    // One file with the awkward forms together: a UTF-8 byte order mark before the first note,
    // both kinds of line end, an empty line, spaces around an address, an address switched off by
    // "#", a line of only a space and a tab, and a last line without a line end. What must be left
    // is kUrl, then `second`. If the mark were not skipped, the first line would not begin with
    // "#" and would be taken for an address.
    const QString listed = file("searches.txt", "\xef\xbb\xbf# утренние поиски\r\n\r\n  " + kUrl.toUtf8() + "  \r\n#"
                                                    + second.toUtf8() + "\n \t\n" + second.toUtf8());
    const QString notes = file("notes.txt", "# only notes\n\n   \n");
    const QString empty = file("empty.txt", "");
    // The bytes after the last slash are not valid UTF-8: E4 opens a three-byte sequence, but E8
    // after it is not a continuation byte. The file must be refused as a whole rather than
    // searched with replacement characters in the address.
    const QString cp1251 = file("cp1251.txt", "https://www.kadrum.ru/vakansii/\xe4\xe8\xf0\xe5\xea\xf2\xee\xf0.html\n");
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // The closing line of the usage errors in this table, except for the hint that begins with
    // "Задайте", which ends with its example address. The loop below adds it where it is due.
    const QString help = QStringLiteral("\nСправка: kadrum-cli --help");
    const struct {
        const char* what;
        QStringList arguments;
        // Repeated addresses are kept: `second` as an argument plus a file holding kUrl and
        // `second` gives three entries, with `second` both first and last. The list is therefore
        // an ordered sequence, not a set.
        QStringList urls;  // empty: a usage error
        // Compared in full, so it also fixes how refused addresses are printed, one on each line.
        // The off-site one appears as given, while the one with a space appears with a geo query
        // added to it that the argument did not have.
        QString message;   // the usage error, without the line pointing to the help
    } cases[] = {
        {"two addresses, in their order", {second, kUrl}, {second, kUrl}, {}},
        {"the file's addresses, notes and blank lines left out", {"--searches", listed}, {kUrl, second}, {}},
        {"the arguments first, then the file's", {"--searches", listed, second}, {second, kUrl, second}, {}},
        {"an address off the site beside a good one", {offSite, kUrl}, {offSite, kUrl}, {}},
        {"a relative address beside a good one", {"vakansii/x.html", kUrl}, {"vakansii/x.html", kUrl}, {}},
        {"every address refused, each named",
         {offSite, "https://www.kadrum.ru/a b.html"},
         {},
         "Адрес поиска не на сайте https://www.kadrum.ru: " + offSite
             + "\nНеверный адрес поиска: https://www.kadrum.ru/a b.html?geo%5Bc%5D%5B0%5D=1"},
        {"no address has the scheme mark",
         {"www.kadrum.ru/vakansii", "vakansii/x.html"},
         {},
         "Задайте ссылку на страницу со списком вакансий!\nПример: https://www.kadrum.ru/vakansii/direktor.html"},
        {"a missing file",
         {"--searches", missing},
         {},
         "--searches: Файл " + QDir::toNativeSeparators(missing) + " не найден"},
        {"a missing file beside an address",
         {kUrl, "--searches", missing},
         {},
         "--searches: Файл " + QDir::toNativeSeparators(missing) + " не найден"},
        {"a file of notes alone",
         {"--searches", notes},
         {},
         "--searches: В файле " + QDir::toNativeSeparators(notes) + " нет ни одного адреса поиска"},
        {"an empty file",
         {"--searches", empty},
         {},
         "--searches: В файле " + QDir::toNativeSeparators(empty) + " нет ни одного адреса поиска"},
        {"a folder",
         {"--searches", dir.path()},
         {},
         "--searches: Не удалось прочитать файл " + QDir::toNativeSeparators(dir.path()) + ": это папка"},
        {"a file not in UTF-8",
         {"--searches", cp1251},
         {},
         "--searches: Файл " + QDir::toNativeSeparators(cp1251) + " не в кодировке UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLineParse parse = ParseCommandLine(Program::Console, c.arguments);
        // A row with addresses is an accepted one and is finished here. The checks after
        // `continue` are for refusals only, which is why a row expecting success must never leave
        // `urls` empty.
        if (!c.urls.isEmpty()) {
            ASSERT_TRUE(parse.options.has_value()) << parse.message.toStdString();
            EXPECT_EQ(parse.options->urls, c.urls);
            continue;
        }
        EXPECT_FALSE(parse.options.has_value());
        EXPECT_EQ(parse.exitCode, 2);
        // The whole text must match, not just its start, so a message that names too few
        // addresses, or adds a second help line, fails.
        EXPECT_EQ(parse.message, c.message + (c.message.startsWith(QStringLiteral("Задайте")) ? QString() : help));
    }
    // The file passed is the good one from above, so the refusal can come only from the option
    // itself being unknown to the window.
    const CommandLineParse window = ParseCommandLine(Program::Window, {"--searches", listed});
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_TRUE(window.message.startsWith(QStringLiteral("Неизвестный параметр --searches"))) << "kadrum-cli's alone";
}

TEST(CommandLine, UsageErrorsPointToTheProgramsHelp)
{
    // The line break and the word before the program name are part of the match, so "kadrum-cli
    // --help" cannot pass for "kadrum --help". The console call gets a valid address as well,
    // which leaves the unknown option as the only thing to complain about.
    EXPECT_TRUE(ParseCommandLine(Program::Console, {"--fast", kUrl}).message.endsWith(u"\nСправка: kadrum-cli --help"));
    EXPECT_TRUE(ParseCommandLine(Program::Window, {"--fast"}).message.endsWith(u"\nСправка: kadrum --help"));
}

// Help and version come back through the same result as an error: no options, with the text in
// `message`. Exit code 0 is what sets them apart from a usage error, so a caller has to pass the
// code on and not treat missing options as a failure.
TEST(CommandLine, HelpAndVersionEndWithoutARun)
{
    const struct {
        Program program;
        const char* name;
    } programs[] = {{Program::Console, "kadrum-cli"}, {Program::Window, "kadrum"}};
    for (const auto& p : programs) {
        for (const char* argument : {"-h", "--help", "--version"}) {
            SCOPED_TRACE(std::string(p.name) + " " + argument);
            const CommandLineParse parse = ParseCommandLine(p.program, {QString::fromLatin1(argument)});
            EXPECT_FALSE(parse.options.has_value());
            EXPECT_EQ(parse.exitCode, 0);
            // `argument` is a const char*, so one side is made a std::string to compare the
            // characters and not the pointers. The space after the name in the version text and "
            // [" in the usage text keep "kadrum" from matching the start of "kadrum-cli".
            const QString start = argument == std::string("--version")
                                      ? QStringLiteral("%1 ").arg(p.name)
                                      : QStringLiteral("Использование: %1 [").arg(p.name);
            EXPECT_TRUE(parse.message.startsWith(start)) << parse.message.toStdString();
        }
    }
    const CommandLineParse late = ParseCommandLine(Program::Console, {kUrl, "--help"});
    EXPECT_FALSE(late.options.has_value()) << "help after the address still answers with the help";
    const QString cliHelp = ParseCommandLine(Program::Console, {"--help"}).message;
    EXPECT_TRUE(cliHelp.contains(u"--retry-pause SECONDS"));
    // The spaces around the option are deliberate: they match an entry in the list of options, not
    // a mention such as "[--open]". The check on the window's help uses the bare word, so there no
    // mention at all gets through.
    EXPECT_TRUE(cliHelp.contains(u"  --open "));
    EXPECT_FALSE(ParseCommandLine(Program::Window, {"--help"}).message.contains(u"--open"))
        << "the window's help lists only its own options";
}

// The window answers help and version before it looks for a display, whatever else is given.
TEST(CommandLine, AnAnswerIsFoundWhateverTheOtherArgumentsSay)
{
    // The expected texts are taken from ParseCommandLine, so the test requires both ways of asking
    // to give the same answer and need not repeat the wording. The wording itself is checked in
    // the test above.
    const QString help = ParseCommandLine(Program::Window, {"--help"}).message;
    const QString version = ParseCommandLine(Program::Window, {"--version"}).message;
    const struct {
        const char* what;
        QStringList arguments;
        // std::nullopt means that nothing was asked and the program goes on to parse the
        // arguments. An empty text would be a different result.
        std::optional<QString> answer;
    } cases[] = {
        {"-h", {"-h"}, help},
        {"--help after an unknown option", {"--frobnicate", "--help"}, help},
        {"--help where a value is due", {"--site", "--help"}, help},
        {"--version among options", {"--demo", "--version", "--retry-pause", "x"}, version},
        {"the first that asks", {"--version", "-h"}, version},
        {"no question", {"--demo", "--out-dir", "."}, std::nullopt},
        {"no argument", {}, std::nullopt},
        {"only the whole word asks", {"--helpme", "-version", "--version=1"}, std::nullopt},
    };
    // The first question in the list wins: {"--version", "-h"} gives the version. "--help" after
    // "--site" counts as a question too and is not taken as the site's value, and "x" as a pause
    // does no harm because values are not checked here.
    for (const auto& c : cases) EXPECT_EQ(kadrum::AnswerAskedFor(Program::Window, c.arguments), c.answer) << c.what;
    EXPECT_EQ(kadrum::AnswerAskedFor(Program::Console, {"-h"}), ParseCommandLine(Program::Console, {"-h"}).message)
        << "each program its own help";
}

TEST(CommandLine, RunOptionsFollowTheCommandLine)
{
    QTemporaryDir programFolder;
    // The temporary folder plays the program's folder and can be written to, so it is the default
    // place for the output. The next call passes a folder that does not exist, which moves the
    // output to the current folder.
    const kadrum::RunOptions defaults = kadrum::MakeRunOptions(CommandLine{}, programFolder.path());
    EXPECT_EQ(defaults.siteBaseAddress, QStringLiteral("https://www.kadrum.ru"));
    EXPECT_TRUE(defaults.http.caFile.isEmpty());
    // The default pause is 30 seconds. The command line counts in seconds and the run in
    // milliseconds, so a change to either side has to keep the factor of 1000.
    EXPECT_EQ(defaults.retryPauseMs, 30000);
    EXPECT_EQ(defaults.outputFolder, programFolder.path()) << "beside the program";
    EXPECT_EQ(kadrum::MakeRunOptions(CommandLine{}, QStringLiteral("/nonexistent/bin")).outputFolder,
              QDir::currentPath())
        << "a program folder that cannot take the files: the current folder";

    CommandLine line;
    line.site = QStringLiteral("https://127.0.0.1:8443");
    line.caFile = QStringLiteral("/tmp/ca.pem");
    line.retryPauseSeconds = 2;
    // The ".." is there to be resolved: "out" and ".." cancel out and /tmp/results is left. A
    // folder named on the command line goes before the program folder, so /opt/kadrum plays no
    // part in the result.
    line.outDir = QStringLiteral("/tmp/out/../results");
    const kadrum::RunOptions run = kadrum::MakeRunOptions(line, QStringLiteral("/opt/kadrum"));
    EXPECT_EQ(run.siteBaseAddress, line.site);
    EXPECT_EQ(run.http.caFile, line.caFile);
    // 2 seconds from the command line times 1000.
    EXPECT_EQ(run.retryPauseMs, 2000);
    // "Z:/tmp/results" on Windows, where a path from the root also names a drive.
    EXPECT_EQ(run.outputFolder, QFileInfo(QStringLiteral("/tmp/results")).absoluteFilePath());
}

// The history goes to the output folder unless --history names a file (taken from the current
// folder); both programs get the same default, and a window that changes its folder moves it too.
TEST(CommandLine, TheHistoryIsInTheOutputFolderUnlessNamed)
{
    CommandLine line;
    line.outDir = QStringLiteral("/tmp/results");
    kadrum::RunOptions run = kadrum::MakeRunOptions(line, QStringLiteral("/opt/kadrum"));
    EXPECT_FALSE(run.onlyNew);
    // The same file whether or not the path names its drive ("/tmp" and "Z:/tmp" on Windows).
    const auto sameFile = [](const QString& path) { return QFileInfo(path).absoluteFilePath(); };
    EXPECT_EQ(sameFile(run.HistoryPath()), sameFile(QStringLiteral("/tmp/results/kadrum-history.sqlite")));
    // HistoryPath() is worked out from outputFolder at the time of the call. Changing the folder
    // on an existing RunOptions is enough to move the history, and a path kept from before the
    // change would still point to the old folder.
    run.outputFolder = QFileInfo(QStringLiteral("/tmp/other")).absoluteFilePath();
    EXPECT_EQ(sameFile(run.HistoryPath()), sameFile(QStringLiteral("/tmp/other/kadrum-history.sqlite")));

    // outDir is still /tmp/results from above, so this shows that a relative history name is
    // joined to the current folder and not to the output folder.
    line.historyFile = QStringLiteral("h.sqlite");
    line.onlyNew = true;
    run = kadrum::MakeRunOptions(line, QStringLiteral("/opt/kadrum"));
    EXPECT_TRUE(run.onlyNew);
    EXPECT_EQ(run.HistoryPath(), QDir::current().absoluteFilePath(QStringLiteral("h.sqlite")));
}

// --history takes a server's address as well as a file: the address goes to libpq as it was given,
// and only what libpq reads as an address is one (a file named like a key word is still a file).
TEST(CommandLine, TheHistoryMayBeAServerAddressKeptAsGiven)
{
    // The rows sit close to the border on purpose. "hostname=1.sqlite" has an equals sign and
    // begins like the key "host" but is another word, and "postgresql.sqlite" begins with the
    // scheme's name without being a URL. A test for a prefix or for "=" alone would take them for
    // servers, and the history would go to a connection instead of a file.
    const struct {
        const char* given;
        bool server;
    } cases[] = {
        {"postgresql://team@db.office.lan/kadrum", true},
        {"postgres://db.office.lan:5433/kadrum?sslmode=verify-full&sslrootcert=ca.pem", true},
        {"host=db.office.lan dbname=kadrum user=team", true},
        {" dbname = kadrum", true},
        {"service=kadrum", true},
        {"history.sqlite", false},
        {"hostname=1.sqlite", false},
        {"postgresql.sqlite", false},
        {"C:/Users/anna/kadrum-history.sqlite", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const QString given = QString::fromUtf8(c.given);
        EXPECT_EQ(kadrum::IsServerAddress(given), c.server);
        CommandLine line;
        line.historyFile = given;
        const kadrum::RunOptions run = kadrum::MakeRunOptions(line, QStringLiteral("/opt/kadrum"));
        if (c.server) {
            // The address must come back unchanged, down to the leading space in " dbname =
            // kadrum". Making it absolute like a file name would put the current folder in front
            // of it, and libpq could no longer read it.
            EXPECT_EQ(run.HistoryPath(), given);
        } else {
            // QDir is used only to work out the absolute path; the file need not exist. The
            // expected value is computed on the machine that runs the test, because "C:/..." is
            // absolute on Windows but relative to the current folder elsewhere.
            EXPECT_EQ(run.HistoryPath(), QDir(given).absolutePath());
        }
    }
}

// The file is read once the command line is parsed, by the function both programs call before a run.
// A CA file that cannot be read would fail every request alike: it is refused once the command line
// is parsed, before the run begins; a readable one passes.
TEST(CommandLine, CaFileThatCannotBeReadIsAUsageError)
{
    QTemporaryDir dir;
    const QString readable = dir.filePath(QStringLiteral("ca.pem"));
    QFile file(readable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty and is still accepted below: this step asks whether the file can be
    // read, not whether it holds certificates.
    file.close();
    const QString frame = QStringLiteral("--ca-file: Не удалось прочитать файл корневых сертификатов ");
    const struct {
        QString caFile;
        QString messageStart;  // empty: accepted
    } cases[] = {
        {readable, {}},
        {dir.filePath(QStringLiteral("missing.pem")), frame + QDir::toNativeSeparators(dir.filePath("missing.pem"))},
        {dir.path(), frame + QDir::toNativeSeparators(dir.path()) + ": это папка"},
    };
    for (const Program program : {Program::Console, Program::Window}) {
        // The console program refuses a command line without an address, while the window refuses
        // one with an address. Each gets what it needs, so that the CA file is the only thing that
        // can fail.
        const QStringList address = program == Program::Console ? QStringList{kUrl} : QStringList{};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caFile.toStdString());
            const CommandLineParse parse = ParseCommandLine(program, QStringList{"--ca-file", c.caFile} + address);
            // Parsing succeeds even for the missing file and the folder. The refusal must come
            // from ReadCommandLineFiles, so a program that skips that call would start its run
            // with an unreadable CA file.
            ASSERT_TRUE(parse.options.has_value()) << parse.message.toStdString();
            kadrum::RunOptions run = kadrum::MakeRunOptions(*parse.options, dir.path());
            const auto refusal = kadrum::ReadCommandLineFiles(program, *parse.options, run);
            if (c.messageStart.isEmpty()) {
                // The message is streamed only when the check fails, that is, when `refusal` holds
                // a value, so the dereference never touches an empty optional.
                EXPECT_FALSE(refusal.has_value()) << refusal->message.toStdString();
                continue;
            }
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->exitCode, 2);
            EXPECT_TRUE(refusal->message.startsWith(c.messageStart)) << refusal->message.toStdString();
        }
    }
}

TEST(CommandLine, ResumeFileIsReadAfterParsingOrIsAUsageError)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("partial-results-20261215100000.csv"));
    const QList<kadrum::VacancyRow> rows = {{"https://b/v-1.html", "Кладовщик", "", "", "", "", ""}};
    // The good file is produced by the program's own writer, so the test also shows that rows
    // written by WriteResultsFile come back equal through --resume, empty fields included.
    ASSERT_TRUE(kadrum::WriteResultsFile(good, rows));
    const QString other = dir.filePath(QStringLiteral("account.txt"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("login=demo\r\n");
    file.close();

    for (const Program program : {Program::Console, Program::Window}) {
        SCOPED_TRACE(program == Program::Console ? "kadrum-cli" : "kadrum");
        const QStringList address = program == Program::Console ? QStringList{kUrl} : QStringList{};

        const CommandLineParse none = ParseCommandLine(program, address);
        ASSERT_TRUE(none.options.has_value()) << none.message.toStdString();
        kadrum::RunOptions fresh = kadrum::MakeRunOptions(*none.options, dir.path());
        // Without --resume the same call has nothing to refuse and leaves the rows empty, so both
        // programs can make it before a run without checking which options were given.
        EXPECT_FALSE(kadrum::ReadCommandLineFiles(program, *none.options, fresh).has_value());
        EXPECT_TRUE(fresh.resumedRows.isEmpty());

        const CommandLineParse parse = ParseCommandLine(program, QStringList{"--resume", good} + address);
        ASSERT_TRUE(parse.options.has_value()) << parse.message.toStdString();
        EXPECT_EQ(parse.options->resumeFile, good);
        kadrum::RunOptions run = kadrum::MakeRunOptions(*parse.options, dir.path());
        EXPECT_TRUE(run.resumedRows.isEmpty()) << "not read before ReadCommandLineFiles";
        const auto refusal = kadrum::ReadCommandLineFiles(program, *parse.options, run);
        EXPECT_FALSE(refusal.has_value()) << refusal->message.toStdString();
        // The rows are delivered through the `run` argument; the return value carries only a
        // refusal. The order is therefore fixed: parse, MakeRunOptions, ReadCommandLineFiles, and
        // only then the run.
        EXPECT_EQ(run.resumedRows, rows);

        const struct {
            QString file;
            QString messageStart;
        } bad[] = {
            {dir.filePath(QStringLiteral("missing.csv")),
             "--resume: Файл " + dir.filePath(QStringLiteral("missing.csv")) + " не найден"},
            {other, "--resume: Файл " + other + " - не файл результатов парсера"},
            {dir.path(), "--resume: Не удалось прочитать файл " + dir.path()},
            {"", "--resume: Файл  не найден"},  // an empty name is a file name too, not "no --resume"
        };
        for (const auto& c : bad) {
            SCOPED_TRACE(c.file.toStdString());
            const CommandLineParse parsed = ParseCommandLine(program, QStringList{"--resume", c.file} + address);
            ASSERT_TRUE(parsed.options.has_value()) << "the file is not looked at while parsing";
            kadrum::RunOptions untouched = kadrum::MakeRunOptions(*parsed.options, dir.path());
            const auto refused = kadrum::ReadCommandLineFiles(program, *parsed.options, untouched);
            // A refusal has the same form as a failed parse: no options, exit code 2 and a message
            // ending with the line that points to the right program's help. A caller can report
            // both in the same way.
            ASSERT_TRUE(refused.has_value());
            EXPECT_FALSE(refused->options.has_value());
            EXPECT_EQ(refused->exitCode, 2);
            EXPECT_TRUE(refused->message.startsWith(c.messageStart)) << refused->message.toStdString();
            EXPECT_TRUE(refused->message.endsWith(
                QStringLiteral("\nСправка: ") + (program == Program::Console ? "kadrum-cli" : "kadrum") + " --help"))
                << refused->message.toStdString();
            // A refused file leaves no rows behind in the run options, not even a part of them.
            EXPECT_TRUE(untouched.resumedRows.isEmpty());
        }
    }
}

}  // namespace
