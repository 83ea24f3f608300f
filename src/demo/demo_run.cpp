/*
 * Starts the board with default options and copies what a run needs from it, its base URL, CA
 * file, account and search URL, into the caller's objects.
 */
#include "demo_run.h"

#include "demo_board.h"

namespace kadrum {

std::unique_ptr<demo::DemoBoard> StartDemoBoard(RunOptions& run, QString& searchAddress)
{
    // The same options build the board and fill the account below, so the two logins match.
    const demo::BoardOptions options;
    auto board = std::make_unique<demo::DemoBoard>(options);
    run.siteBaseAddress = QString::fromStdString(board->BaseUrl());
    run.http.caFile = QString::fromStdString(board->CaFile());
    // The demo needs no account file; one that exists is still read.
    run.accountWhenFileMissing =
        Account{QString::fromStdString(options.account.login), QString::fromStdString(options.account.password)};
    searchAddress = QString::fromStdString(board->SearchUrl());
    return board;
}

QString DemoStartFailure(const std::exception& failure)
{
    return QStringLiteral("Не удалось запустить демонстрационный сайт: %1").arg(QString::fromUtf8(failure.what()));
}

}  // namespace kadrum
