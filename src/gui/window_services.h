#pragma once

#include <QString>

#include <functional>

namespace kadrum {

// What the window asks of the desktop. Tests put recorders in place of the boxes and the opener.
struct WindowServices {
    QString executableFolder;  // where the start-up tests look
    // Shows a start-up warning and returns when the user has closed it.
    std::function<void(const QString& text)> showStartupWarning;
    std::function<void()> endProgram;
    // Hands a file to the desktop's default program for its type.
    std::function<void(const QString& path)> openFile;
    // Asks whether to stop the run and close the window; true for Yes. Empty: the window closes
    // without asking, its run ended quietly.
    std::function<bool(const QString& question)> confirmCloseMidRun;
};

// The real ones: message box, leaving the event loop, the desktop's opener.
WindowServices DesktopWindowServices();

}  // namespace kadrum
