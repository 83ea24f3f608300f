#pragma once

// Fixed texts of the run log, as the tests expect them.
#include <QString>

namespace kadrum::test {

inline const QString kStartingLine = QStringLiteral("Начинаем работу.");
inline const QString kFinishedLine = QStringLiteral("Работа завершена");
inline const QString kCollectedLine = QStringLiteral("Сбор данных завершен");
inline const QString kPauseOnLine = QStringLiteral("Включаем паузу");
inline const QString kPauseOffLine = QStringLiteral("Отключаем паузу, продолжаем работу");
inline const QString kStoppingLine = QStringLiteral("Останавливаем работу");
// The automatic pause's line for the pauses the tests use.
inline const QString kPauseOf0Seconds = QStringLiteral("Включаем паузу на 0 секунд");
inline const QString kPauseOf2Seconds = QStringLiteral("Включаем паузу на 2 секунды");
inline const QString kPauseOf3Seconds = QStringLiteral("Включаем паузу на 3 секунды");
inline const QString kPauseOf60Seconds = QStringLiteral("Включаем паузу на 60 секунд");

}  // namespace kadrum::test
