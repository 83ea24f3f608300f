#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace kadrum {

// One entry of the run log. An event carries the time it was logged and shows it; a note (the
// greeting, a hint) shows its text alone.
struct LogEntry {
    enum class Kind { Event, Note };

    qint64 id = 0;
    Kind kind = Kind::Event;
    QDateTime time;
    QString text;

    // The lines the entry shows: "date-time: text" for an event; a line break of the text (LF, CR LF
    // or CR) starts a new line.
    QStringList Lines() const;
};

// The log of the runs made in one front end: it keeps the entries and announces each one. The
// window and the console show it; the log file is written from it. Lives on the main thread.
class RunLog : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit RunLog(
        Clock clock = [] { return QDateTime::currentDateTime(); }, QObject* parent = nullptr);

    void AddEvent(const QString& text);
    void AddNote(const QString& text);
    // A run starts with an empty log.
    void Clear();

    const QList<LogEntry>& Entries() const { return entries_; }
    // Every entry's lines, in order.
    QStringList Lines() const;

signals:
    void EntryAdded(const kadrum::LogEntry& entry);
    void Cleared();

private:
    void Add(LogEntry::Kind kind, const QString& text);

    Clock clock_;
    QList<LogEntry> entries_;
    qint64 nextId_ = 1;
};

}  // namespace kadrum
