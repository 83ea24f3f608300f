// The documentation cannot drift from the programs: the options each program's --help lists are
// those of its manual page (synopsis and ПАРАМЕТРЫ) and of its synopsis line in the README. An
// option added, renamed or dropped on one side only, or given another value name, fails here.
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString kSourceDir = QStringLiteral(KADRUM_SOURCE_DIR);

struct DocumentedProgram {
    const char* name;
    QString executable;
    QString manualPage;
};

const DocumentedProgram kPrograms[] = {
    {"kadrum-cli", QStringLiteral(KADRUM_CLI_PATH), QStringLiteral("data/man/kadrum-cli.1")},
    {"kadrum", QStringLiteral(KADRUM_WINDOW_PATH), QStringLiteral("data/man/kadrum.1")},
};

QString ReadSource(const QString& path)
{
    QFile file(kSourceDir + u'/' + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// What the built program prints for --help (the window answers it without a display).
QString HelpOf(const DocumentedProgram& program)
{
    QProcess process;
    process.start(program.executable, {QStringLiteral("--help")});
    EXPECT_TRUE(process.waitForFinished(30000)) << program.name;
    EXPECT_EQ(process.exitCode(), 0) << program.name;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "-h, --help" gives "-h" and "--help"; "--site BASE" stays whole, so that the value name counts.
QStringList SplitNames(const QString& synopsis) { return synopsis.split(QStringLiteral(", ")); }

// The options and arguments of a synopsis: "[--site BASE]", "[URL]" and "-h|--help|--version".
QStringList SynopsisItems(QString synopsis)
{
    QStringList items;
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    for (const QRegularExpressionMatch& match : bracketed.globalMatch(synopsis)) items.append(match.captured(1));
    synopsis.remove(bracketed);
    for (const QString& word : synopsis.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(u'-')) items.append(word.split(u'|'));
    }
    return items;
}

// The options of --help's own lines: "  --site BASE           адрес сайта", "  -h, --help  ...",
// and the argument "  URL  ...".
QStringList HelpLineItems(const QString& help)
{
    QStringList items;
    static const QRegularExpression line(QStringLiteral("^  ([^\\s,]+(?:, [^\\s,]+)*(?: [A-Z]+)?) "),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : line.globalMatch(help)) items.append(SplitNames(match.captured(1)));
    return items;
}

// "Использование: kadrum [--site BASE] ...": the usage line of --help.
QString HelpUsageLine(const QString& help) { return help.section(u'\n', 0, 0); }

// The text a roff line shows: ".BI \-\-site " BASE"" shows "--site BASE". The font macros that
// alternate (.BI, .RB, ...) join their arguments without spaces, .B and .I with them.
QString RoffText(const QString& line)
{
    if (!line.startsWith(u'.')) return QString(line).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString macro = line.section(u' ', 0, 0);
    QStringList arguments;
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (const QRegularExpressionMatch& match : argument.globalMatch(line.mid(macro.size())))
        arguments.append(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    static const QStringList alternating = {QStringLiteral(".BI"), QStringLiteral(".BR"), QStringLiteral(".IB"),
                                            QStringLiteral(".IR"), QStringLiteral(".RB"), QStringLiteral(".RI")};
    const QString joined = arguments.join(alternating.contains(macro) ? QString() : QStringLiteral(" "));
    return QString(joined).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The lines of the manual page's section `title`, up to the next one.
QStringList ManualSection(const QString& page, const QString& title)
{
    const QStringList lines = page.split(u'\n');
    const qsizetype start = lines.indexOf(QStringLiteral(".SH ") + title);
    EXPECT_GE(start, 0) << title.toStdString();
    QStringList section;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith(QStringLiteral(".SH ")); ++i)
        section.append(lines[i]);
    return section;
}

// СИНТАКСИС: each synopsis (the page breaks them with .br) as it shows, its items together.
QStringList ManualSynopsisItems(const QString& page)
{
    QString shown;
    for (const QString& line : ManualSection(page, QStringLiteral("СИНТАКСИС")))
        shown += (line == u".br" ? QStringLiteral(" ") : RoffText(line) + u' ');
    return SynopsisItems(shown);
}

// ПАРАМЕТРЫ: the tag line after each .TP, ".BI \-\-site " BASE"" or ".BR \-h ", " \-\-help".
QStringList ManualParameterItems(const QString& page)
{
    const QStringList section = ManualSection(page, QStringLiteral("ПАРАМЕТРЫ"));
    QStringList items;
    for (qsizetype i = 0; i + 1 < section.size(); ++i) {
        if (section[i] == u".TP") items.append(SplitNames(RoffText(section[i + 1])));
    }
    return items;
}

// The README's synopsis line of `program`: "    kadrum [--site BASE] ...".
QString ReadmeSynopsis(const char* program)
{
    const QString start = QString::fromLatin1(program) + QStringLiteral(" [");
    QStringList found;
    for (const QString& line : ReadSource(QStringLiteral("README.md")).split(u'\n')) {
        if (line.trimmed().startsWith(start)) found.append(line.trimmed());
    }
    EXPECT_EQ(found.size(), 1) << program << ": " << testing::PrintToString(found);
    return found.value(0);
}

// Fails for each item one side lists and the other does not.
void ExpectSameItems(const QStringList& documented, const QStringList& help, const std::string& where)
{
    // An anchor both programs have: a parse that found nothing on both sides does not pass.
    EXPECT_TRUE(help.contains(QStringLiteral("--site BASE"))) << where << ": " << testing::PrintToString(help);
    for (const QString& item : help) {
        EXPECT_TRUE(documented.contains(item)) << where << " lacks " << item.toStdString() << ", which --help lists";
    }
    for (const QString& item : documented) {
        EXPECT_TRUE(help.contains(item)) << where << " lists " << item.toStdString() << ", which --help does not";
    }
}

TEST(DocumentedOptions, ManualPagesListWhatHelpLists)
{
    for (const DocumentedProgram& program : kPrograms) {
        const QStringList help = HelpLineItems(HelpOf(program));
        const QString page = ReadSource(program.manualPage);
        ExpectSameItems(ManualSynopsisItems(page), help, program.manualPage.toStdString() + " СИНТАКСИС");
        ExpectSameItems(ManualParameterItems(page), help, program.manualPage.toStdString() + " ПАРАМЕТРЫ");
    }
}

TEST(DocumentedOptions, ReadmeSynopsisListsWhatHelpsUsageLineLists)
{
    for (const DocumentedProgram& program : kPrograms) {
        const QStringList usage = SynopsisItems(HelpUsageLine(HelpOf(program)));
        ExpectSameItems(SynopsisItems(ReadmeSynopsis(program.name)), usage,
                        std::string("README.md synopsis of ") + program.name);
    }
}

}  // namespace
