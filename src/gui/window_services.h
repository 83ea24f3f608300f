#pragma once

#include "account_dialog.h"
#include "daily_schedule.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kadrum {

// What the window asks of the desktop. Tests put recorders in place of the boxes and the opener.
struct WindowServices {
    QString executableFolder;  // where the start-up tests look
    // Whether files can be made beside the executable (a copy unpacked from a zip, not an
    // installed program): then the results go there unless the user chose another folder.
    bool executableFolderWritable = false;
    QString documentsFolder;  // the user's documents: the results go to its "Kadrum" otherwise
    // Shows a start-up warning and returns when the user has closed it.
    std::function<void(const QString& text)> showStartupWarning;
    std::function<void()> endProgram;
    // Hands a file to the desktop's default program for its type; false when no program took it.
    std::function<bool(const QString& path)> openFile;
    // Shows a folder in the file manager; false when nothing took it.
    std::function<bool(const QString& folder)> openFolder;
    // Asks for another output folder, starting at `current`; empty when the user cancelled.
    std::function<QString(const QString& current)> chooseFolder;
    // Asks whether to go on from an interrupted harvest; true for Yes. Empty: every run starts
    // afresh.
    std::function<bool(const QString& question)> confirmContinue;
    // Asks whether to stop the run and close the window; true for Yes. Empty: the window closes
    // without asking, its run ended quietly.
    std::function<bool(const QString& question)> confirmCloseMidRun;
    // Asks for the login and password when account.txt cannot be signed in with; nothing when the
    // user cancelled. Empty: the run starts with the file as it is.
    std::function<std::optional<Account>(const AccountQuestion& question)> askAccount;
    // The scheduler of the daily harvest. Empty: the window offers none.
    std::shared_ptr<DailySchedule> dailySchedule;
    QString commandLineProgram;  // kadrum-cli, which the schedule starts
    QString settingsFolder;      // where the window writes the searches file the schedule reads
};

// The real ones: message box, leaving the event loop, the desktop's opener, the system's scheduler.
WindowServices DesktopWindowServices();

}  // namespace kadrum
