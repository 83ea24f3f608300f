// The command line of kadrum-cli: what each argument list gives, and what a usage error says.
#include "cli_harvest.h"
#include "cli_options.h"
#include "board/search_paging.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using kadrum::CliParse;
using kadrum::ParseCliArguments;

namespace {

// Argument lists go straight into ParseCliArguments, without starting the program, and the
// CliParse that comes back is checked. It either holds the options for a run, or holds none and
// carries a message and an exit code: 0 when help or the version was asked for, the usage code
// when the arguments are wrong. The tables name each case, and that name is printed with a failed
// check. This address serves wherever a case needs a valid one.
const QString kUrl = QStringLiteral("https://www.kadrum.ru/vakansii/direktor.html");

TEST(CliArguments, AcceptedOnesGiveTheOptions)
{
    struct Case {
        const char* what;
        QStringList arguments;
        kadrum::CliOptions expected;
    };
    // The default options with the address `url` and what `change` sets.
    const auto with = [](const QString& url, auto change) {
        // Starts from the defaults, so a case also proves that options it does not mention keep
        // their default values.
        kadrum::CliOptions options;
        options.url = url;
        change(options);
        return options;
    };
    const auto unchanged = [](kadrum::CliOptions&) {};
    // The two pauses are the ends of the accepted range: 0, and 86400 = 24 × 3600 seconds, a full
    // day. The table of errors below tries -1 and 86401, the values just outside it.
    const Case cases[] = {
        {"the address alone", {kUrl}, with(kUrl, unchanged)},
        {"every option before the address",
         {"--site", "https://127.0.0.1:8443/", "--ca-file", "/tmp/ca.pem", "--retry-pause", "0", "--out-dir", "out",
          "--open", kUrl},
         with(kUrl, [](auto& o) {
             o.site = "https://127.0.0.1:8443";  // the trailing slash goes
             o.caFile = "/tmp/ca.pem";
             o.retryPauseSeconds = 0;
             o.outDir = "out";
             o.open = true;
         })},
        {"options after the address", {kUrl, "--retry-pause", "86400"},
         with(kUrl, [](auto& o) { o.retryPauseSeconds = 86400; })},
        {"--demo needs no address", {"--demo"}, with({}, [](auto& o) { o.demo = true; })},
        {"any text with the scheme mark is an address", {"ftp://x y"}, with("ftp://x y", unchanged)},
    };
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.arguments);
        // Ends the test when no options came back, since the next line dereferences them; the
        // parser's message is printed to show why.
        ASSERT_TRUE(parse.options.has_value()) << c.what << ": " << parse.message.toStdString();
        const kadrum::CliOptions& o = *parse.options;
        // Fields are compared one by one, so a new field of CliOptions is not checked until a line
        // for it is added here.
        EXPECT_EQ(o.url, c.expected.url) << c.what;
        EXPECT_EQ(o.site, c.expected.site) << c.what;
        EXPECT_EQ(o.caFile, c.expected.caFile) << c.what;
        EXPECT_EQ(o.retryPauseSeconds, c.expected.retryPauseSeconds) << c.what;
        EXPECT_EQ(o.outDir, c.expected.outDir) << c.what;
        EXPECT_EQ(o.open, c.expected.open) << c.what;
        EXPECT_EQ(o.demo, c.expected.demo) << c.what;
    }
}

TEST(CliArguments, UsageErrorsExitWithTwoAndSayWhatIsWrong)
{
    const QString hint = QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ");
    struct Case {
        const char* what;
        QStringList arguments;
        // Only the beginning is compared, so whatever the parser adds after it may change without
        // breaking the test.
        QString messageStart;
    } cases[] = {
        {"no address", {}, hint + kadrum::kDefaultSiteBaseAddress + "/vakansii/direktor.html"},
        {"an address without the scheme mark", {"www.kadrum.ru/vakansii"}, hint + kadrum::kDefaultSiteBaseAddress},
        {"the hint names the chosen site", {"--site", "https://127.0.0.1:9/", "x"},
         hint + "https://127.0.0.1:9/vakansii/direktor.html"},
        {"an option without its value", {kUrl, "--out-dir"}, "Не задано значение для --out-dir"},
        {"a pause that is no number", {"--retry-pause", "half", kUrl}, "--retry-pause: нужно число секунд"},
        {"a negative pause", {"--retry-pause", "-1", kUrl}, "--retry-pause: нужно число секунд"},
        {"a pause of more than a day", {"--retry-pause", "86401", kUrl}, "--retry-pause: нужно число секунд"},
        {"an unknown option", {"--fast", kUrl}, "Неизвестный параметр --fast"},
        {"two addresses", {kUrl, kUrl + "?page=2"}, "Лишний аргумент " + kUrl + "?page=2"},
    };
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.arguments);
        // A usage error must give no options at all, even when a valid address was among the
        // arguments.
        EXPECT_FALSE(parse.options.has_value()) << c.what;
        EXPECT_EQ(parse.exitCode, kadrum::kExitUsage) << c.what;
        EXPECT_TRUE(parse.message.startsWith(c.messageStart)) << c.what << ": " << parse.message.toStdString();
    }
}

TEST(CliArguments, HelpAndVersionEndWithoutARun)
{
    for (const char* argument : {"-h", "--help", "--version"}) {
        // The argument follows a valid address, so the list would otherwise start a run; help and
        // version must win over it.
        const CliParse parse = ParseCliArguments({kUrl, QString::fromLatin1(argument)});
        EXPECT_FALSE(parse.options.has_value()) << argument;
        EXPECT_EQ(parse.exitCode, 0) << argument;
        EXPECT_FALSE(parse.message.isEmpty()) << argument;
    }
    // Here it stands alone: the missing address must not turn a request for help into a usage
    // error.
    EXPECT_TRUE(ParseCliArguments({"--help"}).message.contains(u"--retry-pause SECONDS"));
    EXPECT_TRUE(ParseCliArguments({"--version"}).message.startsWith(u"kadrum-cli "));
}

}  // namespace
