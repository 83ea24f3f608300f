#pragma once

#include <QString>
#include <QStringList>

namespace kadrum {

// Opens a file with the program the system associates with its type. Empty when the request was
// handed over; otherwise why it could not be (the program's own result is not awaited).
QString OpenWithDefaultProgram(const QString& path);

// Whether a window can be shown: on Linux a display must be named (or a platform given among the
// arguments); Windows always has its desktop.
bool GraphicalDisplayAvailable(const QStringList& arguments);

// The TLS library's file that ships beside the executable, which the window's start-up test looks
// for; empty where TLS is a library of the system.
QString TlsLibraryFileName();

}  // namespace kadrum
