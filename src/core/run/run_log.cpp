/*
 * Keeps the log's entries in memory and announces each addition and each clearing by signal; text
 * is split into lines only when they are asked for.
 */
#include "run/run_log.h"

#include "files/log_line.h"

namespace kadrum {

QStringList LogEntry::Lines() const
{
    QString shown = kind == Kind::Event ? FormatLogLine(time, text) : text;
    // CR LF goes first: replacing a lone CR first would turn it into two breaks and show an empty
    // line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown.split(u'\n');
}

RunLog::RunLog(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {}

void RunLog::AddEvent(const QString& text) { Add(LogEntry::Kind::Event, text); }

void RunLog::AddNote(const QString& text) { Add(LogEntry::Kind::Note, text); }

void RunLog::Add(LogEntry::Kind kind, const QString& text)
{
    LogEntry entry{nextId_++, kind, kind == LogEntry::Kind::Event ? clock_() : QDateTime(), text};
    entries_.append(entry);
    emit EntryAdded(entries_.last());
}

void RunLog::Clear()
{
    // nextId_ is not reset, so an entry added after clearing still gets a new id.
    entries_.clear();
    emit Cleared();
}

QStringList RunLog::Lines() const
{
    QStringList lines;
    for (const LogEntry& entry : entries_) lines += entry.Lines();
    return lines;
}

}  // namespace kadrum
