#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kadrum {

// The organisation and application names under which the window's settings are kept (and which
// the window system shows); set once at start, before any settings are read.
void NameTheApplication();

// What the window keeps between launches, in the platform's usual place for settings (QSettings).
// Nothing secret: the account stays in account.txt.
struct RememberedWindow {
    std::optional<QString> address;  // the last search address; nothing before the first launch ended
    QString outputFolder;            // the folder the user chose; empty when none was chosen
    QByteArray geometry;             // QWidget::saveGeometry of the window as it was closed
    bool onlyNew = false;            // "Только новые вакансии" as it was last ticked
    QTime dailyTime{8, 0};           // the time of the daily harvest, as last chosen
    QDateTime dailyScheduleMade;     // when the window last made the schedule: none was due before
};

RememberedWindow LoadRememberedWindow();
void RememberAddress(const QString& address);
void RememberOutputFolder(const QString& folder);
void RememberGeometry(const QByteArray& geometry);
void RememberOnlyNew(bool onlyNew);
void RememberDailyTime(QTime time);
void RememberDailyScheduleMade(const QDateTime& made);

}  // namespace kadrum
