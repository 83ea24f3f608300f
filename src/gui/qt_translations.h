#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace kadrum {

// Qt's own Russian texts (Да and Нет, the folder dialog): qtbase_ru.qm from translations/ beside the
// program (the Windows zip and installer ship it there), else from Qt's own translations folder (a
// Debian install). The translator is installed and owned by `application`; null when no file was
// found: the window then shows Qt's English texts.
QTranslator* LoadQtRussianTexts(QCoreApplication& application, const QString& programFolder);

}  // namespace kadrum
