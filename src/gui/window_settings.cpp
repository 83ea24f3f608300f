/*
 * Keeps the window's state between launches in QSettings, one key for each value. The Remember
 * functions write a single key through a short-lived QSettings object, and LoadRememberedWindow
 * reads the keys back into one struct. QSettings finds its store by the organisation and
 * application names, so NameTheApplication has to run before the others.
 */
#include "window_settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace kadrum {
namespace {

const QString kAddressKey = QStringLiteral("search/address");
const QString kOutputFolderKey = QStringLiteral("files/outputFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kOnlyNewKey = QStringLiteral("search/onlyNew");
const QString kDailyTimeKey = QStringLiteral("schedule/dailyTime");
const QString kDailyScheduleMadeKey = QStringLiteral("schedule/made");

void Remember(const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.setValue(key, value);
}

}  // namespace

void NameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kadrum"));
    // No display name: the window system would append it to every title, the paused one too.
    QCoreApplication::setApplicationName(QStringLiteral("kadrum"));
}

RememberedWindow LoadRememberedWindow()
{
    const QSettings settings;
    RememberedWindow remembered;
    // Testing for the key tells an address never saved, which stays unset, from one saved as empty
    // text.
    if (settings.contains(kAddressKey)) remembered.address = settings.value(kAddressKey).toString();
    remembered.outputFolder = settings.value(kOutputFolderKey).toString();
    remembered.geometry = settings.value(kGeometryKey).toByteArray();
    remembered.onlyNew = settings.value(kOnlyNewKey, false).toBool();
    // A missing or unreadable text, such as "25:00", gives an invalid QTime, and the struct's own
    // 08:00 then stays.
    const QTime dailyTime = QTime::fromString(settings.value(kDailyTimeKey).toString(), QStringLiteral("HH:mm"));
    if (dailyTime.isValid()) remembered.dailyTime = dailyTime;
    remembered.dailyScheduleMade = settings.value(kDailyScheduleMadeKey).toDateTime();
    return remembered;
}

void RememberAddress(const QString& address) { Remember(kAddressKey, address); }

void RememberOutputFolder(const QString& folder) { Remember(kOutputFolderKey, folder); }

void RememberGeometry(const QByteArray& geometry) { Remember(kGeometryKey, geometry); }

void RememberOnlyNew(bool onlyNew) { Remember(kOnlyNewKey, onlyNew); }

// The pattern has to match the one used on loading; seconds are dropped.
void RememberDailyTime(QTime time) { Remember(kDailyTimeKey, time.toString(QStringLiteral("HH:mm"))); }

void RememberDailyScheduleMade(const QDateTime& made) { Remember(kDailyScheduleMadeKey, made); }

}  // namespace kadrum
