/*
 * Keeps one page ahead of its reader. Start sends the request, Receive moves the answer or failure
 * into members, and Take hands it over once. While underWay_ holds, the session still owes an
 * answer.
 */
#include "run/card_read_ahead.h"

#include "board/board_client.h"

#include <utility>

namespace kadrum {

void CardReadAhead::Start(const QString& url)
{
    if (url_ == url) return;
    url_ = url;
    underWay_ = false;
    failure_.reset();
    if (Result<void> begun = board_.BeginPage(url); !begun) {
        // A request that cannot go out fails when its card is taken, after its log line.
        page_.Clear();
        failure_ = std::move(begun).Error();
        return;
    }
    underWay_ = true;
}

std::optional<Result<void>> CardReadAhead::Take(const QString& url, PageBytes& page)
{
    // Done even for another url: the caller's own request would drop the unread answer.
    Receive();
    if (url_.isEmpty() || url_ != url) return std::nullopt;
    url_.clear();
    // Swapped, not copied: the caller's old buffer takes the next answer.
    std::swap(page, page_);
    if (failure_) return Result<void>(*std::exchange(failure_, std::nullopt));
    return Result<void>();
}

bool CardReadAhead::ReceiveSome(std::chrono::milliseconds wait)
{
    if (underWay_ && board_.ReceiveBegunPage(wait)) Receive();
    return !underWay_;
}

void CardReadAhead::WakeUp() { board_.WakeUp(); }

void CardReadAhead::Forget()
{
    // Received before forgetting, so no begun request stays on the session.
    Receive();
    url_.clear();
    failure_.reset();
    page_.Clear();
}

void CardReadAhead::Receive()
{
    if (!underWay_) return;
    underWay_ = false;
    failure_.reset();
    if (Result<void> finished = board_.FinishPage(page_); !finished) failure_ = std::move(finished).Error();
}

}  // namespace kadrum
