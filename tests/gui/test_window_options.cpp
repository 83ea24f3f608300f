// The command line of the window program.
#include "qt_printers.h"
#include "window_options.h"

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// Feeds tables of argument lists to ParseWindowArguments and checks the two shapes of its answer:
// options present, or options absent with an exit code and a message. Exit code 0 goes with help
// and version, 2 with a usage error. SCOPED_TRACE adds the joined arguments to a failure, since
// the tables' rows have no names.
TEST(WindowArguments, AcceptedOnesGiveTheOptions)
{
    // The site loses its closing slash on the way through, and 30 is the pause when none is given.
    // Both 0 and 86400 are accepted; -1 and 86401, one step outside, stand in the table of
    // refusals.
    const struct {
        QStringList arguments;
        QString site;
        QString caFile;
        int retryPauseSeconds;
        QString outDir;
        bool demo;
    } cases[] = {
        {{}, {}, {}, 30, {}, false},
        {{"--site", "https://127.0.0.1:8443/", "--ca-file", "/tmp/ca.pem"}, "https://127.0.0.1:8443", "/tmp/ca.pem", 30, {}, false},
        {{"--retry-pause", "0", "--out-dir", "."}, {}, {}, 0, ".", false},
        {{"--retry-pause", "86400", "--demo"}, {}, {}, 86400, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const WindowArgsParse parse = ParseWindowArguments(c.arguments);
        // Ends the test when options is empty, because the lines below dereference it.
        ASSERT_TRUE(parse.options.has_value()) << parse.message.toStdString();
        EXPECT_EQ(parse.options->site, c.site);
        EXPECT_EQ(parse.options->caFile, c.caFile);
        EXPECT_EQ(parse.options->retryPauseSeconds, c.retryPauseSeconds);
        EXPECT_EQ(parse.options->outDir, c.outDir);
        EXPECT_EQ(parse.options->demo, c.demo);
    }
}

TEST(WindowArguments, BadOnesGiveAUsageErrorNamingTheProblem)
{
    const struct {
        QStringList arguments;
        QString inMessage;
    } cases[] = {
        {{"--site"}, "--site"},
        {{"--ca-file"}, "--ca-file"},
        {{"--out-dir"}, "--out-dir"},
        {{"--site", "www.kadrum.ru"}, "--site"},
        {{"--retry-pause"}, "--retry-pause"},
        {{"--retry-pause", "-1"}, "--retry-pause"},
        {{"--retry-pause", "86401"}, "--retry-pause"},
        {{"--retry-pause", "half"}, "--retry-pause"},
        {{"--demo", "--site", "https://example.org"}, "--demo"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"https://www.kadrum.ru/vakansii/"}, "https://www.kadrum.ru/vakansii/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const WindowArgsParse parse = ParseWindowArguments(c.arguments);
        EXPECT_FALSE(parse.options.has_value());
        EXPECT_EQ(parse.exitCode, 2);
        EXPECT_TRUE(parse.message.contains(c.inMessage)) << parse.message.toStdString();
    }
}

TEST(WindowArguments, HelpAndVersionEndWithoutAWindow)
{
    for (const char* arg : {"-h", "--help", "--version"}) {
        const WindowArgsParse parse = ParseWindowArguments({arg});
        EXPECT_FALSE(parse.options.has_value()) << arg;
        EXPECT_EQ(parse.exitCode, 0) << arg;
        // std::string makes this a comparison of contents; two char pointers would be compared by
        // address.
        EXPECT_TRUE(parse.message.startsWith(arg == std::string("--version") ? "kadrum " : "Использование: kadrum"))
            << parse.message.toStdString();
    }
}

}  // namespace
}  // namespace kadrum
