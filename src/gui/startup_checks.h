#pragma once

#include <QString>

namespace kadrum {

// Why the program refuses to start from where it was launched.
enum class StartupProblem {
    None,
    InsideArchive,    // the executable sits in an archiver's unpacking folder ("Rar$...")
    TemporaryFolder,  // the executable sits in a folder named Temp
    MissingFiles,     // files the program needs are not beside the executable
};

inline const QString kStartupWarningCaption = QStringLiteral("Внимание!");
inline const QString kGreeting = QStringLiteral("Спасибо, что пользуетесь парсером от сервиса Talvero!");

// The start-up tests over the executable's folder, in their order; the first that fails decides.
// "/" and "\" count as the same separator.
StartupProblem CheckStartupFolder(const QString& executableFolder);

// The warning for a problem, its lines joined by CR LF; empty for None.
QString StartupWarningText(StartupProblem problem);

}  // namespace kadrum
