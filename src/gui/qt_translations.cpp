/*
 * Tries the program's own translations folder before Qt's and installs the first Russian qtbase
 * file that loads, so a copy beside the program wins.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kadrum {

QTranslator* LoadQtRussianTexts(QCoreApplication& application, const QString& programFolder)
{
    const QString folders[] = {QDir(programFolder).filePath(QStringLiteral("translations")),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    auto* translator = new QTranslator(&application);
    for (const QString& folder : folders) {
        if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return translator;
        }
    }
    // Nothing was loaded, so the translator goes now instead of staying an unused child of the
    // application.
    delete translator;
    return nullptr;
}

}  // namespace kadrum
