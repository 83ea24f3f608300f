#pragma once

#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kadrum {

class BoardClient;

// Asks the board for the next card before the worker reads the card it has: the board prepares
// and sends its answer while the card is read, instead of after. The worker still asks for every
// card in turn, shows it in the log and reports its failure where it did; one card is read ahead
// at a time, over the worker's own session and thread.
class CardReadAhead {
public:
    explicit CardReadAhead(BoardClient& board) : board_(board) {}

    // Sends the request for `url`, unless it is the card already read ahead. A request that cannot
    // be sent gives its failure to Take.
    void Start(const QString& url);
    // Whether `url` was read ahead: nothing when it was not (a card read ahead is then received
    // first and kept for a later Take, and the session is free for the caller); else its answer,
    // in `page`, or its failure as the board client gives it (`page` then empty).
    std::optional<Result<void>> Take(const QString& url, PageBytes& page);
    // Receives the answer of the card read ahead now, if it is still under way, and keeps it for
    // its Take: before a wait of unknown length (a pause), so that the board does not give up on
    // an answer nobody reads.
    void Receive();
    // Receives the card read ahead, if any, and forgets it: its answer came with a session that
    // the board has ended, so the card is asked for again when its turn comes.
    void Forget();
    // Receives what has come of the card under way, waiting up to `wait` for more or until
    // WakeUp; true when no card is under way any more.
    bool ReceiveSome(std::chrono::milliseconds wait);
    // True while a card read ahead has not been received whole.
    bool UnderWay() const { return underWay_; }
    // Ends a wait of ReceiveSome at once, from any thread.
    void WakeUp();

private:
    BoardClient& board_;
    QString url_;  // the card read ahead; empty when none is
    bool underWay_ = false;
    PageBytes page_;
    std::optional<Failure> failure_;
};

}  // namespace kadrum
