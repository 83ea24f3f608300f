/*
 * Starts the demo board and fills the target with its addresses and certificate file; the caller
 * owns the returned board.
 */
#include "demo_target.h"

#include "demo_board.h"

namespace kadrum {

std::unique_ptr<demo::DemoBoard> StartDemoBoard(DemoTarget& target)
{
    auto board = std::make_unique<demo::DemoBoard>();
    target.siteBaseAddress = QString::fromStdString(board->BaseUrl());
    target.caFile = QString::fromStdString(board->CaFile());
    target.searchAddress = QString::fromStdString(board->SearchUrl());
    return board;
}

}  // namespace kadrum
