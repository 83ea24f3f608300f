/*
 * Builds the XML from which Task Scheduler makes the daily harvest and works out the next start
 * from such XML. DailyTaskDefinition writes the document into a string, with the arguments joined
 * by WindowsCommandLine, and converts it to bytes at the end. NextDailyStart goes the other way
 * but reads only the daily trigger.
 */
#include "task_definition.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kadrum {
namespace {

const QString kTaskNamespace = QStringLiteral("http://schemas.microsoft.com/windows/2004/02/mit/task");

// A quoted argument: backslashes before a quote, or before the closing one, doubled.
QString QuotedArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar letter : argument) {
        if (letter == u'\\') {
            ++backslashes;
            continue;
        }
        quoted += QString(letter == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        quoted += letter;
        backslashes = 0;
    }
    quoted += QString(2 * backslashes, u'\\');
    return quoted + u'"';
}

}  // namespace

QString DailyTaskName(const QString& userName)
{
    QString name = userName;
    // A backslash in the name would be read as one more folder: DOMAIN\name becomes
    // \Kadrum\kadrum-daily-DOMAIN-name.
    name.replace(u'\\', u'-');
    return QStringLiteral("\\Kadrum\\kadrum-daily-%1").arg(name);
}

QString WindowsCommandLine(const QStringList& arguments)
{
    QStringList words;
    for (const QString& argument : arguments) {
        // An empty argument needs quotes or it would disappear. Backslashes alone need none, since
        // they are special only before a quote.
        const bool plain = !argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t')
                           && !argument.contains(u'"');
        words.append(plain ? argument : QuotedArgument(argument));
    }
    return words.join(u' ');
}

QByteArray DailyTaskDefinition(QTime time, const ScheduledCommand& command, const QString& user, QDate today)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared as the default before the root opens, so that the child elements, written without a
    // namespace of their own, fall under it when the text is read.
    xml.writeDefaultNamespace(kTaskNamespace);
    xml.writeStartElement(kTaskNamespace, QStringLiteral("Task"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(QStringLiteral("RegistrationInfo"));
    xml.writeTextElement(QStringLiteral("Description"),
                         QStringLiteral("Парсер Kadrum: новые вакансии поисков из окна программы, каждый день"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Triggers"));
    xml.writeStartElement(QStringLiteral("CalendarTrigger"));
    // Seconds are dropped: 08:05:30 starts at 08:05:00.
    xml.writeTextElement(QStringLiteral("StartBoundary"),
                         QDateTime(today, QTime(time.hour(), time.minute())).toString(Qt::ISODate));
    xml.writeTextElement(QStringLiteral("Enabled"), QStringLiteral("true"));
    xml.writeStartElement(QStringLiteral("ScheduleByDay"));
    xml.writeTextElement(QStringLiteral("DaysInterval"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();

    // Only while the user is logged on: Task Scheduler then needs no password.
    xml.writeStartElement(QStringLiteral("Principals"));
    xml.writeStartElement(QStringLiteral("Principal"));
    // The same id is named by the Context of Actions below; the two must stay equal for the
    // command to run as this principal.
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("Author"));
    xml.writeTextElement(QStringLiteral("UserId"), user);
    xml.writeTextElement(QStringLiteral("LogonType"), QStringLiteral("InteractiveToken"));
    xml.writeTextElement(QStringLiteral("RunLevel"), QStringLiteral("LeastPrivilege"));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Settings"));
    // A start that comes while the last harvest is still going is skipped, so two never run side
    // by side.
    xml.writeTextElement(QStringLiteral("MultipleInstancesPolicy"), QStringLiteral("IgnoreNew"));
    // A laptop on its battery collects too.
    xml.writeTextElement(QStringLiteral("DisallowStartIfOnBatteries"), QStringLiteral("false"));
    xml.writeTextElement(QStringLiteral("StopIfGoingOnBatteries"), QStringLiteral("false"));
    // A computer that was off at the time collects when it is on again.
    xml.writeTextElement(QStringLiteral("StartWhenAvailable"), QStringLiteral("true"));
    xml.writeTextElement(QStringLiteral("RunOnlyIfNetworkAvailable"), QStringLiteral("false"));
    xml.writeTextElement(QStringLiteral("ExecutionTimeLimit"), kDailyTaskTimeLimit);
    xml.writeTextElement(QStringLiteral("Enabled"), QStringLiteral("true"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Actions"));
    xml.writeAttribute(QStringLiteral("Context"), QStringLiteral("Author"));
    xml.writeStartElement(QStringLiteral("Exec"));
    xml.writeTextElement(QStringLiteral("Command"), command.program);
    // Task Scheduler takes the arguments as one string, unlike systemd's list of words, so they
    // are quoted and joined here.
    xml.writeTextElement(QStringLiteral("Arguments"), WindowsCommandLine(command.arguments));
    xml.writeTextElement(QStringLiteral("WorkingDirectory"), command.workingFolder);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();

    // The mark FF FE announces little-endian units, which is the order utf16() has in memory on
    // Windows. The size below is in bytes, two for each unit.
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return bytes;
}

std::optional<QDateTime> NextDailyStart(const QString& definition, const QDateTime& now)
{
    QXmlStreamReader xml(definition);
    // Settings has an Enabled element too, so Enabled counts only inside the trigger.
    bool inTrigger = false;
    // A trigger without an Enabled element counts as switched on.
    bool enabled = true;
    std::optional<QTime> time;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"CalendarTrigger") {
            inTrigger = true;
        } else if (xml.isEndElement() && xml.name() == u"CalendarTrigger") {
            inTrigger = false;
        } else if (inTrigger && xml.isStartElement() && xml.name() == u"StartBoundary") {
            // The first 19 characters hold the date and time, as in 2026-12-19T08:00:00; a
            // fraction or zone after them is cut off. Only the time of day is kept.
            const QDateTime start = QDateTime::fromString(xml.readElementText().left(19), Qt::ISODate);
            if (start.isValid()) time = start.time();
        } else if (inTrigger && xml.isStartElement() && xml.name() == u"Enabled") {
            enabled = xml.readElementText().trimmed() == u"true";
        }
    }
    // Broken XML gives nothing, even when a time was read before the error.
    if (xml.hasError() || !time || !enabled) return std::nullopt;
    QDateTime next(now.date(), *time);
    // A start due exactly now counts as past: at 08:00 sharp the next one is tomorrow.
    if (next <= now) next = next.addDays(1);
    return next;
}

}  // namespace kadrum
